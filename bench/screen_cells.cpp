// SPDX-License-Identifier: MIT
#include <algorithm>

#include "bench/screen_emulator_parts.h"

namespace emulation {

// Moves, clears and writes the cells of the emulated screen for the parser. Rows and columns count
// from 0 here. Print and LineFeed work together through wrapPending, which records that the last
// column is filled and the line break still due.
void ClearCells(EmulatedScreen& s, int row, int fromColumn, int toColumn) {
  for (int c = std::max(fromColumn, 0); c <= std::min(toColumn, EmulatedColumns - 1); ++c) {
    s.cells[row][c] = Blank;
  }
}

void ClearRows(EmulatedScreen& s, int fromRow, int toRow) {
  for (int r = std::max(fromRow, 0); r <= std::min(toRow, EmulatedRows - 1); ++r) {
    ClearCells(s, r, 0, EmulatedColumns - 1);
  }
}

void ScrollRegionUp(EmulatedScreen& s, int top, int bottom) {
  // Copies from the top down, so each row is read before it is overwritten.
  for (int r = top; r < bottom; ++r) std::copy_n(s.cells[r + 1], EmulatedColumns, s.cells[r]);
  ClearRows(s, bottom, bottom);
}

void ScrollRegionDown(EmulatedScreen& s, int top, int bottom) {
  // Runs from the bottom up for the same reason; the other direction would repeat the top row
  // everywhere.
  for (int r = bottom; r > top; --r) std::copy_n(s.cells[r - 1], EmulatedColumns, s.cells[r]);
  ClearRows(s, top, top);
}

void LineFeed(EmulatedScreen& s) {
  s.wrapPending = false;
  // Only the region's last row scrolls. A cursor below the region moves down and stops at the
  // screen's last row.
  if (s.row == s.scrollBottom) {
    ScrollRegionUp(s, s.scrollTop, s.scrollBottom);
  } else if (s.row < EmulatedRows - 1) {
    ++s.row;
  }
}

void MoveTo(EmulatedScreen& s, int row, int column) {
  s.row = std::clamp(row, 0, EmulatedRows - 1);
  s.column = std::clamp(column, 0, EmulatedColumns - 1);
  s.wrapPending = false;
}

void Print(EmulatedScreen& s, char32_t glyph) {
  // The 80th glyph leaves the cursor in column 79; only the 81st moves to the next line, so a full
  // last row does not scroll early.
  if (s.wrapPending) {
    s.column = 0;
    LineFeed(s);
  }
  char32_t* line = s.cells[s.row];
  if (s.insertMode) {
    // The ranges overlap, so the copy runs backward; the glyph in the last column drops out.
    std::copy_backward(line + s.column, line + EmulatedColumns - 1, line + EmulatedColumns);
  }
  line[s.column] = glyph;
  s.lastPrinted = glyph;
  if (s.column == EmulatedColumns - 1) {
    s.wrapPending = true;
  } else {
    ++s.column;
  }
}

}  // namespace emulation
