// SPDX-License-Identifier: MIT
#pragma once
// Which rows of the 80 x 25 screen a terminal shows. Pure.
#include "platform/text_screen.h"

// The least terminal the screens are shown on: every prompt, editor and
// message stands on rows 1-24; row 25 holds only the status line.
constexpr int LeastTerminalRows = ScreenRows - 1;
constexpr int LeastTerminalColumns = ScreenColumns;

struct RowsShown {
  int first;  // 0-based row of the model on the terminal's top row
  int count;
};

// On 25 rows or more, all 25 from the top. On 24, rows 1-24, the status
// line left out; while the cursor (1-based cursorRow) stands on row 25,
// as after a scroll, rows 2-25, so that what is typed there shows.
RowsShown RowsOnTerminal(int terminalRows, int cursorRow);
