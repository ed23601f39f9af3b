// SPDX-License-Identifier: MIT
// The screen model on the terminal through curses: each changed cell as its
// code page 437 glyph in its colours, the cursor, the bell.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <cstdlib>

#include "platform/text_screen.h"
#include "terminal/colours.h"
#include "terminal/glyphs.h"
#include "terminal/parts.h"

namespace {

SCREEN* terminalScreen = nullptr;

// What the terminal shows, so that only changed cells are handed to curses
// (which in turn sends only what differs on the terminal).
ScreenCell shownCells[ScreenRows][ScreenColumns];
bool shownCellsKnown = false;
uint32_t shownChangeCount = 0;
uint32_t shownBellCount = 0;
int shownCursorVisibility = -1;  // as curs_set takes it; -1 unknown

enum class Palette { None, Eight, Sixteen };
Palette palette = Palette::None;
// Colour pairs are 1 + foreground * 8 + background (ANSI numbers). Pair 0
// is the terminal's own default, which need not be grey on black, so it is
// never used; a terminal of 8 colours often has just 63 more pairs, which
// leaves out grey on grey (see CellAppearance).
int pairsAvailable = 0;

int PairOf(int foreground, int background) { return 1 + foreground * 8 + background; }

void SetUpColours() {
  if (!has_colors() || start_color() == ERR) return;
  bool sixteen = COLORS >= 16 && COLOR_PAIRS > PairOf(15, 7);
  palette = sixteen ? Palette::Sixteen : Palette::Eight;
  int foregrounds = sixteen ? 16 : 8;
  pairsAvailable = COLOR_PAIRS - 1;
  for (int foreground = 0; foreground < foregrounds; ++foreground) {
    for (int background = 0; background < 8; ++background) {
      int pair = PairOf(foreground, background);
      if (pair <= pairsAvailable)
        init_pair(static_cast<short>(pair), static_cast<short>(foreground),
                  static_cast<short>(background));
    }
  }
}

struct Appearance {
  wchar_t glyph;
  attr_t attributes;
  short pair;
};

Appearance CellAppearance(const ScreenCell& cell) {
  Appearance look{static_cast<wchar_t>(GlyphOf(cell.character)), A_NORMAL, 0};
  int foreground = AnsiColourOf(cell.attribute & 0x0F);
  int background = AnsiColourOf((cell.attribute >> 4) & 0x07);
  if ((cell.attribute & 0x80) != 0) look.attributes |= A_BLINK;
  if (palette == Palette::None) {
    if (foreground >= 8) look.attributes |= A_BOLD;
    if (background != 0) look.attributes |= A_REVERSE;
    return look;
  }
  if (palette == Palette::Eight && foreground >= 8) {
    look.attributes |= A_BOLD;  // the bright half, as terminals of 8 colours show it
    foreground -= 8;
  }
  int pair = PairOf(foreground, background);
  if (pair > pairsAvailable) {
    // Grey on grey with too few pairs: the cell's colour without its glyph.
    look.glyph = L' ';
    pair = PairOf(0, background);
  }
  look.pair = static_cast<short>(pair);
  return look;
}

void DrawCell(int row, int column, const ScreenCell& cell) {
  Appearance look = CellAppearance(cell);
  wchar_t text[2] = {look.glyph, L'\0'};
  cchar_t drawn;
  setcchar(&drawn, text, look.attributes, look.pair, nullptr);
  // The bottom-right cell of an 80 x 25 terminal returns ERR (the cursor
  // cannot move past it) but is drawn all the same.
  mvadd_wch(row, column, &drawn);
  shownCells[row][column] = cell;
}

// A blank shows only its background, so it is drawn in the foreground of
// the last glyph before it on its row, without blink: a screen cleared in
// another text colour then sends nothing, and a row's blanks never need a
// colour change of their own.
ScreenCell AsShown(const ScreenCell& cell, uint8_t& runForeground) {
  if (GlyphOf(cell.character) != U' ') {
    runForeground = cell.attribute & 0x0F;
    return cell;
  }
  return {' ', static_cast<uint8_t>((cell.attribute & 0x70) | runForeground)};
}

void DrawChangedCells() {
  for (int row = 0; row < ScreenRows; ++row) {
    uint8_t runForeground = 0x07;
    for (int column = 0; column < ScreenColumns; ++column) {
      ScreenCell cell = AsShown(ScreenCells[row][column], runForeground);
      if (!shownCellsKnown || !(shownCells[row][column] == cell)) DrawCell(row, column, cell);
    }
  }
  shownCellsKnown = true;
}

void ShowCursorAs(int visibility) {
  if (visibility == shownCursorVisibility) return;
  curs_set(visibility);
  shownCursorVisibility = visibility;
}

}  // namespace

bool StartCurses(std::string& whyNot) {
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    whyNot = "the terminal type is not set (TERM)";
    return false;
  }
  // The size comes from the terminal alone: curses would otherwise believe
  // LINES and COLUMNS over it, and size its windows by them (COLUMNS=5000
  // LINES=5000 takes 2 GB, larger values fail).
  use_env(FALSE);
  use_tioctl(TRUE);
  terminalScreen = newterm(nullptr, stdout, stdin);
  if (terminalScreen == nullptr) {
    whyNot = std::string("cannot drive a terminal of type '") + type + "'";
    return false;
  }
  const char* moveCursor = tigetstr("cup");
  if (moveCursor == nullptr || moveCursor == reinterpret_cast<const char*>(-1)) {  // NOLINT
    endwin();
    terminalScreen = nullptr;
    whyNot = std::string("a terminal of type '") + type + "' cannot place the cursor";
    return false;
  }
  // Until curses has once left and resumed its screen it sends every
  // cursor move on its own, a write per changed row; after this round trip
  // a frame leaves in one or two writes.
  endwin();
  doupdate();
  raw();  // Ctrl-C, Ctrl-S, Ctrl-Z arrive as keys; Ctrl-C is read as Ctrl-Break
  noecho();
  nonl();
  // Keys are read from the terminal directly, never through curses; an
  // update must not stop half-way because input is waiting.
  typeahead(-1);
  SetUpColours();
  shownBellCount = BellCount;
  AdoptTerminalSize();
  return true;
}

void ForgetShownScreen() {
  shownCellsKnown = false;
  shownCursorVisibility = -1;
  shownChangeCount = ScreenChangeCount - 1;
}

bool SixteenColoursShown() { return palette == Palette::Sixteen; }

void BringTerminalUpToDate() {
  if (terminalScreen == nullptr || TerminalGone) return;
  if (ResizeSignalled != 0) {
    ResizeSignalled = 0;
    AdoptTerminalSize();
  }
  if (ScreenChangeCount == shownChangeCount) return;
  shownChangeCount = ScreenChangeCount;
  // One beep however many bells rang since the last update. (A reset of
  // the screen sets the count back to 0, which is no bell.)
  if (BellCount > shownBellCount) beep();
  shownBellCount = BellCount;
  if (!ScreenFitsTerminal()) {
    DrawSizeNotice();
    ShowCursorAs(0);
  } else {
    DrawChangedCells();
    move(CursorRow() - 1, CursorColumn() - 1);
    ShowCursorAs(CursorVisible() ? 1 : 0);
  }
  refresh();
}

void EndCurses() {
  if (terminalScreen == nullptr) return;
  curs_set(1);
  endwin();
  // The screen stays allocated: curses' own SIGTSTP handler may still look
  // at it until RestoreDefaultSignals has put that signal back.
  terminalScreen = nullptr;
}
