// SPDX-License-Identifier: MIT
#include "terminal/screen_view.h"

// Picks the rows to show by height, then cursor.
RowsShown RowsOnTerminal(int terminalRows, int cursorRow) {
  if (terminalRows >= ScreenRows) return RowsShown{0, ScreenRows};
  // Even a 20-row terminal gets count 24.
  return RowsShown{cursorRow == ScreenRows ? 1 : 0, LeastTerminalRows};
}
