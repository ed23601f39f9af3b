// SPDX-License-Identifier: MIT
// The terminal's size: the 80 x 25 screen stands at its top-left; a smaller
// terminal shows a notice instead, until it is large enough again.
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "platform/text_screen.h"
#include "terminal/parts.h"

namespace {

bool screenFits = true;
int terminalRows = ScreenRows;
int terminalColumns = ScreenColumns;

std::string SizeText(int columns, int rows) {
  return std::to_string(columns) + " x " + std::to_string(rows);
}

// One short line each, so that the notice reads in a terminal of any width.
void AppendNoticeLine(std::string& out, int row, const std::string& text) {
  if (row >= terminalRows) return;
  out += ExpandCapability(TerminalCapabilities().cursorAddress, row, 0);
  out.append(text, 0, static_cast<size_t>(terminalColumns));
}

}  // namespace

bool ScreenFitsTerminal() { return screenFits; }

void AdoptTerminalSize() {
  winsize size{};
  // Only the terminal tells its size; LINES and COLUMNS never count.
  if (ioctl(TerminalOutputFd(), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    terminalRows = size.ws_row;
    terminalColumns = size.ws_col;
  }
  screenFits = terminalRows >= ScreenRows && terminalColumns >= ScreenColumns;
  // After a resize the terminal's contents are in doubt (it may have moved
  // or cut lines): the next frame clears it and sends every cell again.
  ForgetShownScreen();
  SetShownTerminalSize(terminalRows, terminalColumns);
}

void AppendSizeNotice(std::string& out) {
  const Capabilities& caps = TerminalCapabilities();
  out += caps.attributesOff;
  out += caps.clear;
  AppendNoticeLine(out, 0, "The terminal is too small.");
  AppendNoticeLine(out, 1, "Needed: " + SizeText(ScreenColumns, ScreenRows));
  AppendNoticeLine(out, 2, "Now:    " + SizeText(terminalColumns, terminalRows));
  AppendNoticeLine(out, 3, "Please make it larger.");
  out += caps.hideCursor;
}
