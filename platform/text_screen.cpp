// SPDX-License-Identifier: MIT
#include "platform/text_screen.h"

#include <algorithm>
#include <iterator>

ScreenCell ScreenCells[ScreenRows][ScreenColumns];
uint8_t TextAttribute = 0x07;
uint32_t ScreenChangeCount = 0;
uint32_t BellCount = 0;

namespace {

int cursorColumn = 1;
int cursorRow = 1;
uint8_t shapeStart = 6;
uint8_t shapeEnd = 7;

void BlankRow(int row) {
  for (ScreenCell& cell : ScreenCells[row - 1]) cell = {' ', TextAttribute};
}

void ScrollUp() {
  // Row by row: indexing the row past the last one is out of bounds.
  for (int row = 1; row < ScreenRows; ++row) {
    std::copy(std::begin(ScreenCells[row]), std::end(ScreenCells[row]), ScreenCells[row - 1]);
  }
  BlankRow(ScreenRows);
}

bool IsTeletypeControl(uint8_t byte) { return byte == 7 || byte == 8 || byte == 10 || byte == 13; }

void LineFeed() {
  if (cursorRow == ScreenRows) {
    ScrollUp();
  } else {
    ++cursorRow;
  }
}

}  // namespace

void ResetTextScreen() {
  TextAttribute = 0x07;
  for (int row = 1; row <= ScreenRows; ++row) BlankRow(row);
  cursorColumn = 1;
  cursorRow = 1;
  shapeStart = 6;
  shapeEnd = 7;
  BellCount = 0;
  ++ScreenChangeCount;
}

void WriteScreenChar(uint8_t byte) {
  ++ScreenChangeCount;
  switch (byte) {
    case 7: ++BellCount; return;
    case 8:
      if (cursorColumn > 1) --cursorColumn;
      return;
    case 10: LineFeed(); return;
    case 13: cursorColumn = 1; return;
    default: break;
  }
  ScreenCells[cursorRow - 1][cursorColumn - 1] = {byte, TextAttribute};
  if (cursorColumn < ScreenColumns) {
    ++cursorColumn;
  } else {
    cursorColumn = 1;
    LineFeed();
  }
}

void WriteScreenChars(const uint8_t* bytes, int count) {
  ++ScreenChangeCount;
  int i = 0;
  while (i < count) {
    // Glyphs that stay on the row go straight into it, a run at a time;
    // the rest (the four controls, the last column) take the teletype's
    // own way.
    const int room = std::min(ScreenColumns - cursorColumn, count - i);
    int run = 0;
    while (run < room && !IsTeletypeControl(bytes[i + run])) ++run;
    if (run == 0) {
      WriteScreenChar(bytes[i++]);
      continue;
    }
    ScreenCell* cells = &ScreenCells[cursorRow - 1][cursorColumn - 1];
    const uint8_t attribute = TextAttribute;
    for (int k = 0; k < run; ++k) cells[k] = {bytes[i + k], attribute};
    cursorColumn += run;
    i += run;
  }
}

void ClearScreen() {
  for (int row = 1; row <= ScreenRows; ++row) BlankRow(row);
  cursorColumn = 1;
  cursorRow = 1;
  ++ScreenChangeCount;
}

void MoveCursor(int column, int row) {
  if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) return;
  cursorColumn = column;
  cursorRow = row;
  ++ScreenChangeCount;
}

int CursorColumn() { return cursorColumn; }
int CursorRow() { return cursorRow; }

void ReadCursorShape(uint8_t& startLine, uint8_t& endLine) {
  startLine = shapeStart;
  endLine = shapeEnd;
}

void SetCursorShape(uint8_t startLine, uint8_t endLine) {
  shapeStart = startLine;
  shapeEnd = endLine;
  ++ScreenChangeCount;
}

bool CursorVisible() { return (shapeStart & 0x20) == 0; }
