// SPDX-License-Identifier: MIT
#include "platform/text_screen.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// Keeps a text screen in memory and applies teletype output to it. WriteScreenChars stores plain
// glyphs itself and hands controls and the last column to WriteScreenChar, which wraps and scrolls
// through LineFeed. The cursor stays within the screen after every operation, and the cell
// indexing relies on that. The helpers do not touch ScreenChangeCount; the public functions that
// call them do.
ScreenCell ScreenCells[ScreenRows][ScreenColumns];
uint8_t TextAttribute = 0x07;
uint32_t ScreenChangeCount = 0;
uint32_t BellCount = 0;

namespace {

int cursorColumn = 1;
int cursorRow = 1;
uint8_t shapeStart = 6;
uint8_t shapeEnd = 7;

// Eight cells at a time: a copy of a fixed 16 bytes is one store.
void FillCells(ScreenCell* cells, int count, ScreenCell cell) {
  ScreenCell block[8];
  std::fill_n(block, 8, cell);
  for (; count >= 8; count -= 8, cells += 8) std::memcpy(cells, block, sizeof block);
  std::fill_n(cells, count, cell);
}

void BlankRow(int row) { FillCells(ScreenCells[row - 1], ScreenColumns, {' ', TextAttribute}); }

// The first row blanked, then copied whole to the others.
void BlankScreen() {
  BlankRow(1);
  for (int row = 1; row < ScreenRows; ++row) {
    std::memcpy(ScreenCells[row], ScreenCells[0], sizeof ScreenCells[0]);
  }
}

void ScrollUp() {
  // Row by row: indexing the row past the last one is out of bounds.
  for (int row = 1; row < ScreenRows; ++row) {
    // Index row is the line below row - 1. Going from the top down, each line is copied before it
    // is overwritten.
    std::copy(std::begin(ScreenCells[row]), std::end(ScreenCells[row]), ScreenCells[row - 1]);
  }
  BlankRow(ScreenRows);
}

// Leaves the column alone; a caller that wants the start of the next line sets it too.
void LineFeed() {
  if (cursorRow == ScreenRows) {
    ScrollUp();
  } else {
    ++cursorRow;
  }
}

// Member by member: a cell made whole first goes through the stack, and
// reading it back stalls on every glyph.
void SetCell(ScreenCell& cell, uint8_t character, uint8_t attribute) {
  cell.character = character;
  cell.attribute = attribute;
}

constexpr uint64_t EachByte = 0x0101010101010101;

// Whether none of eight bytes is the stop byte (repeated in stops) nor
// below 14, where the four controls are, so that all eight are glyphs: the
// usual tests for a zero byte and a byte below n, on eight at once.
bool EightPlainGlyphs(const uint8_t* bytes, uint64_t stops) {
  constexpr uint64_t HighBits = EachByte * 0x80;
  uint64_t eight = 0;
  std::memcpy(&eight, bytes, sizeof eight);
  const uint64_t notStop = eight ^ stops;
  const uint64_t stopFound = (notStop - EachByte) & ~notStop & HighBits;
  const uint64_t lowFound = (eight - EachByte * 14) & ~eight & HighBits;
  return (stopFound | lowFound) == 0;
}

}  // namespace

void ResetTextScreen() {
  TextAttribute = 0x07;
  BlankScreen();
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

void WriteScreenChars(const uint8_t* bytes, int count) { WriteScreenCharsBefore(bytes, count, -1); }

namespace {

// The glyphs at the start of bytes that go on the cursor's row before its
// last column, up to a stop byte or a control: written straight into the
// row, the cursor moved past them; how many.
int WriteGlyphsOnRow(const uint8_t* bytes, int count, int stop) {
  // Without a stop byte, NUL stands in: it is taken byte by byte anyway.
  const uint64_t stops = EachByte * static_cast<uint8_t>(stop < 0 ? 0 : stop);
  ScreenCell* cells = &ScreenCells[cursorRow - 1][cursorColumn - 1];
  const uint8_t attribute = TextAttribute;
  const int end = std::min(count, ScreenColumns - cursorColumn);
  int i = 0;
  for (; i + 8 <= end && EightPlainGlyphs(bytes + i, stops); i += 8) {
    for (int k = 0; k < 8; ++k) SetCell(cells[i + k], bytes[i + k], attribute);
  }
  for (; i < end && bytes[i] != stop && !IsTeletypeControl(bytes[i]); ++i) {
    SetCell(cells[i], bytes[i], attribute);
  }
  cursorColumn += i;
  return i;
}

// From a control or the last column on: such bytes take the teletype's own
// way, the glyphs between them their row's.
int WriteRunOnward(const uint8_t* bytes, int count, int stop, int i) {
  for (;;) {
    WriteScreenChar(bytes[i++]);
    i += WriteGlyphsOnRow(bytes + i, count - i, stop);
    if (i == count || bytes[i] == stop) return i;
  }
}

}  // namespace

int WriteScreenCharsBefore(const uint8_t* bytes, int count, int stop) {
  ++ScreenChangeCount;
  // Most runs stay on their row and hold no control: one pass.
  const int i = WriteGlyphsOnRow(bytes, count, stop);
  if (i == count || bytes[i] == stop) return i;
  return WriteRunOnward(bytes, count, stop, i);
}

void WriteScreenRepeat(uint8_t glyph, int count) {
  ++ScreenChangeCount;
  while (count > 0) {
    const int room = std::min(ScreenColumns - cursorColumn, count);
    if (room == 0) {
      WriteScreenChar(glyph);
      --count;
      continue;
    }
    FillCells(&ScreenCells[cursorRow - 1][cursorColumn - 1], room, {glyph, TextAttribute});
    cursorColumn += room;
    count -= room;
  }
}

void ClearScreen() {
  BlankScreen();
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
