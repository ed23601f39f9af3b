// SPDX-License-Identifier: MIT
#pragma once
// What a tight encoding of a screen change costs on an xterm of 16 colours:
// the cursor moved by the cheapest of an absolute address, relative moves,
// CR and LF, or by writing the unchanged cells over; one SGR per change of
// look carrying only the changed parameters, a blank's look being its
// background alone; erase to the end of a row
// where that is cheaper than writing its blanks; glyphs in UTF-8. The pen
// and the cursor are carried from one change to the next, as a frame
// writer would carry them.
#include <string>

#include "bench/model_screens.h"

struct TightPen {
  int row = 1;
  int column = 1;      // 0 after the last column was written: the column is not known
  int attribute = -1;  // -1: the terminal's look is not known yet
  bool cursorVisible = true;
};

// The bytes that turn `from` into `to`, ending with the cursor where
// `cursor` says; pen is updated to the state after the change. The
// benchmark counts them, and replays them on its terminal model to make
// sure they draw the screen.
std::string TightChange(const CellGrid& from, const CellGrid& to, const ModelCursor& cursor,
                        TightPen& pen);
