// SPDX-License-Identifier: MIT
#pragma once
// The PC colour text screen: 80 x 25 cells of (character byte, attribute),
// the current attribute, the cursor and its shape. All program output lands
// here; the terminal presenter copies it to the real terminal when the
// program waits. Columns and rows count from 1.
#include <cstdint>

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;

struct ScreenCell {
  uint8_t character;
  uint8_t attribute;  // bits 0-3 foreground, 4-6 background, 7 blink
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

// Row-major, 0-based: ScreenCells[row - 1][column - 1].
extern ScreenCell ScreenCells[ScreenRows][ScreenColumns];

// The colours every written character and every cleared cell receive.
extern uint8_t TextAttribute;

// Bumped by every change of a cell, the cursor or its shape, so that the
// presenter can tell at once that there is nothing to send.
extern uint32_t ScreenChangeCount;
// Bumped by every bell (byte 7) written.
extern uint32_t BellCount;

// Blank screen in light grey on black, cursor at 1,1 with the usual
// underline shape (start line 6, end line 7), TextAttribute 7.
void ResetTextScreen();

// Writes one byte at the cursor as the PC's teletype output does: 7 rings,
// 8 steps left (not past column 1), 10 goes down a row, 13 goes to column 1;
// every other byte is shown as its glyph. Column 80 wraps at once, and the
// bottom row scrolls the screen up with a new row blank in TextAttribute.
void WriteScreenChar(uint8_t byte);
// The same for a run of bytes, each as WriteScreenChar writes it.
void WriteScreenChars(const uint8_t* bytes, int count);
// The same up to the first byte equal to stop (-1: none); the number of
// bytes written, stop's index when it was met.
int WriteScreenCharsBefore(const uint8_t* bytes, int count, int stop);
// count copies of a byte that is no control, as WriteScreenChars would.
void WriteScreenRepeat(uint8_t glyph, int count);

// The bytes the teletype acts on instead of showing them: 7, 8, 10 and 13.
constexpr bool IsTeletypeControl(uint8_t byte) {
  return byte < 14 && ((0x2580U >> byte) & 1U) != 0;
}

// Fills every cell with a space in TextAttribute; the cursor goes to 1,1.
void ClearScreen();

// A position outside 1..80, 1..25 is ignored, as the firmware does.
void MoveCursor(int column, int row);
int CursorColumn();
int CursorRow();

// Video firmware services 03h (read the cursor shape) and 01h (set it).
// A start line with bit 5 set hides the cursor.
void ReadCursorShape(uint8_t& startLine, uint8_t& endLine);
void SetCursorShape(uint8_t startLine, uint8_t endLine);
bool CursorVisible();
