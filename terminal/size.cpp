// SPDX-License-Identifier: MIT
// The terminal's size: the 80 x 25 screen stands at its top-left; a smaller
// terminal shows a notice instead, until it is large enough again.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "platform/text_screen.h"
#include "terminal/parts.h"

namespace {

bool screenFits = true;

// One short line each, so that the notice reads in a terminal of any width.
void NoticeLine(int row, const std::string& text) {
  if (row < LINES) mvaddnstr(row, 0, text.c_str(), COLS);
}

std::string SizeText(int columns, int rows) {
  return std::to_string(columns) + " x " + std::to_string(rows);
}

}  // namespace

bool ScreenFitsTerminal() { return screenFits; }

void AdoptTerminalSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  screenFits = LINES >= ScreenRows && COLS >= ScreenColumns;
  // After a resize the terminal's contents are in doubt (it may have moved
  // or cut lines): clear it, and send every cell again.
  clear();
  ForgetShownScreen();
}

void DrawSizeNotice() {
  erase();
  attrset(A_NORMAL);
  NoticeLine(0, "The terminal is too small.");
  NoticeLine(1, "Needed: " + SizeText(ScreenColumns, ScreenRows));
  NoticeLine(2, "Now:    " + SizeText(COLS, LINES));
  NoticeLine(3, "Please make it larger.");
}
