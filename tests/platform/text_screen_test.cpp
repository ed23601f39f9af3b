// SPDX-License-Identifier: MIT
// The PC text screen model: teletype output with its four controls, the
// wrap at column 80, the scroll at the bottom row, cursor moves and shape.
#include "platform/text_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/test_machine.h"

namespace {

using namespace std::string_literals;
// Drives the screen model with bytes and cursor moves, then compares the screen dump, the cursor,
// the attributes and the bell count with what is expected. The tests share the screen, the cursor,
// TextAttribute and BellCount, so each one calls StartTestMachine before it uses them, and the
// tables of written text start it afresh for each case. OutputCases feeds the parameterised test;
// the other tables are local to their tests.
void WriteBytes(const std::string& bytes) {
  // Where char is signed, the byte 0xff holds -1; the cast turns it into 255 before the call.
  for (char byte : bytes) WriteScreenChar(static_cast<uint8_t>(byte));
}

struct OutputCase {
  const char* name;
  int startColumn, startRow;
  std::string bytes;
  std::map<int, std::string> rows;  // trimmed rows afterwards
  int cursorColumn, cursorRow;
  uint32_t bells;
};
// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }

// In the case where backspace steps left, abc leaves the cursor at column 4, two steps back reach
// column 2, and X replaces the b, leaving the cursor at 3. The bell case splits its literal
// because a hex escape takes in every hex digit after it, so the b would become part of the
// escape.
const OutputCase OutputCases[] = {
    {"plain characters move the cursor right", 1, 3, "abc", {{3, "abc"}}, 4, 3, 0},
    {"bell writes nothing and rings",
     1,
     3,
     "a\x07"
     "b",
     {{3, "ab"}},
     3,
     3,
     1},
    {"backspace steps left and the next byte overwrites",
     1,
     3,
     "abc\x08\x08X",
     {{3, "aXc"}},
     3,
     3,
     0},
    {"backspace stops at column 1", 1, 3, "\x08\x08Z", {{3, "Z"}}, 2, 3, 0},
    {"line feed goes down and keeps the column", 1, 3, "ab\ncd", {{3, "ab"}, {4, "  cd"}}, 5, 4, 0},
    {"carriage return goes to column 1", 5, 3, "abc\rX", {{3, "X   abc"}}, 2, 3, 0},
    {"CR LF starts the next row", 1, 3, "ab\r\ncd", {{3, "ab"}, {4, "cd"}}, 3, 4, 0},
    {"a character in column 80 wraps at once",
     79,
     3,
     "xy",
     {{3, std::string(78, ' ') + "xy"}},
     1,
     4,
     0},
    {"after the wrap the next row continues",
     79,
     3,
     "xyz",
     {{3, std::string(78, ' ') + "xy"}, {4, "z"}},
     2,
     4,
     0},
    {"other control bytes and high bytes are glyphs",
     1,
     3,
     "\x00\x1b\x01\x7f\xfa\xff"s,
     {{3, "\x00\x1b\x01\x7f\xfa\xff"s}},
     7,
     3,
     0},
};

class TextScreenOutput : public testing::TestWithParam<OutputCase> {};

TEST_P(TextScreenOutput, ShowsTheBytesAsTheFirmwareDoes) {
  const OutputCase& c = GetParam();
  StartTestMachine();
  MoveCursor(c.startColumn, c.startRow);
  WriteBytes(c.bytes);
  EXPECT_EQ(ScreenDump(), DumpOfRows(c.rows));
  EXPECT_EQ(CursorColumn(), c.cursorColumn);
  EXPECT_EQ(CursorRow(), c.cursorRow);
  // The count is compared as a total, so this relies on StartTestMachine setting it back to zero.
  EXPECT_EQ(BellCount, c.bells);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextScreenOutput, testing::ValuesIn(OutputCases), CaseName());

// A run written in one go leaves the screen, the cursor and the bells as
// the same bytes written one by one: controls, the wrap at column 80 and
// the scroll at the bottom row within the run.
TEST(TextScreen, ARunInOneGoIsItsBytesOneByOne) {
  // From column 80 of row 24 the first byte wraps to row 25, the next 160 fill that row twice and
  // scroll twice, and the last 9 leave the cursor at column 10.
  const std::string longRun(170, 'w');
  struct RunCase {
    int column, row;
    std::string bytes;
  };
  const RunCase cases[] = {{1, 3, "abc"},
                           {77, 3, "abcdef"},
                           {79, 25, "xyz\r\nnext"},
                           {5, 7,
                            "a\x07\x08\x08"
                            "b\rc\nd"},
                           {80, 24, longRun},
                           {1, 1, "\x00\x1b\xff\x0d\x0a"s}};
  for (const RunCase& c : cases) {
    StartTestMachine();
    MoveCursor(c.column, c.row);
    WriteBytes(c.bytes);
    const std::string byteByByte = ScreenDump();
    const int column = CursorColumn();
    const int row = CursorRow();
    const uint32_t bells = BellCount;

    StartTestMachine();
    MoveCursor(c.column, c.row);
    WriteScreenChars(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                     static_cast<int>(c.bytes.size()));
    EXPECT_EQ(ScreenDump(), byteByByte) << c.bytes;
    EXPECT_EQ(CursorColumn(), column) << c.bytes;
    EXPECT_EQ(CursorRow(), row) << c.bytes;
    EXPECT_EQ(BellCount, bells) << c.bytes;
  }
}

std::vector<ScreenCell> AllCells() {
  const ScreenCell* first = &ScreenCells[0][0];
  return {first, first + ScreenRows * ScreenColumns};
}

// Every byte value, in runs of glyphs long and short, from every column and
// in colours with every bit set somewhere: the run written in one go up to
// its stop byte (or whole) leaves each cell, character and attribute, and
// the cursor as the same bytes written one by one.
TEST(TextScreen, ARunLeavesEveryCellAsItsBytesOneByOne) {
  std::string bytes;
  for (int value = 255; value >= 0; --value) bytes += static_cast<char>(value);
  for (int value = 0; value < 256; value += 3) bytes += std::string(9, static_cast<char>(value));
  const uint8_t attributes[] = {0x07, 0x9E, 0xF1, 0x00};
  const int stops[] = {-1, '|', 0xFF, 0x41};
  for (int column = 1; column <= ScreenColumns; ++column) {
    for (size_t k = 0; k < std::size(attributes); ++k) {
      const std::string run = bytes.substr(static_cast<size_t>(column) * 7 % 200);
      const size_t stopAt =
          stops[k] < 0 ? run.size() : std::min(run.find(static_cast<char>(stops[k])), run.size());
      StartTestMachine();
      TextAttribute = attributes[k];
      MoveCursor(column, 2);
      WriteBytes(run.substr(0, stopAt));
      const std::vector<ScreenCell> byteByByte = AllCells();
      const int column1 = CursorColumn();
      const int row1 = CursorRow();

      StartTestMachine();
      TextAttribute = attributes[k];
      MoveCursor(column, 2);
      const int written = WriteScreenCharsBefore(reinterpret_cast<const uint8_t*>(run.data()),
                                                 static_cast<int>(run.size()), stops[k]);
      EXPECT_EQ(written, static_cast<int>(stopAt)) << column;
      EXPECT_TRUE(AllCells() == byteByByte)
          << "column " << column << " attribute " << int{attributes[k]};
      EXPECT_EQ(CursorColumn(), column1) << column;
      EXPECT_EQ(CursorRow(), row1) << column;
    }
  }
}

// Both ways off the bottom row scroll the whole screen up one row, and the
// new bottom row is blank in the current colours.
TEST(TextScreen, BottomRowScrollsWithANewRowInTheCurrentColours) {
  struct Case {
    const char* name;
    int startColumn;
    std::string bytes;
    std::string row24;
    int cursorColumn;
  };
  // Z fills column 80 and wraps to column 1 of the new row, while the line feed, reached at column
  // 5 after ab, keeps that column.
  const Case cases[] = {
      {"character in column 80", 80, "Z", std::string(79, ' ') + "Z", 1},
      {"line feed", 3, "ab\n", "  ab", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartTestMachine();
    WriteBytes("first\r\nsecond");
    MoveCursor(c.startColumn, 25);
    // Set after the first two lines are written, so the new row (0x1E) can be told from the rows
    // that moved up (0x07).
    TextAttribute = 0x1E;
    WriteBytes(c.bytes);
    EXPECT_EQ(ScreenDump(), DumpOfRows({{1, "second"}, {24, c.row24}}));
    EXPECT_EQ(CursorColumn(), c.cursorColumn);
    EXPECT_EQ(CursorRow(), 25);
    for (int column = 1; column <= ScreenColumns; ++column) {
      ASSERT_EQ(AttributeAt(column, 25), 0x1E) << "column " << column;
    }
    EXPECT_EQ(AttributeAt(1, 1), 0x07);  // the row that moved up keeps its colours
  }
}

TEST(TextScreen, CharactersTakeTheCurrentAttribute) {
  StartTestMachine();
  TextAttribute = 0x4E;
  WriteBytes("a");
  TextAttribute = 0x81;
  WriteBytes("b");
  EXPECT_EQ(AttributeAt(1, 1), 0x4E);
  EXPECT_EQ(AttributeAt(2, 1), 0x81);
  EXPECT_EQ(AttributeAt(3, 1), 0x07);
}

TEST(TextScreen, ClearScreenFillsWithTheCurrentColoursAndHomesTheCursor) {
  StartTestMachine();
  WriteBytes("text");
  // Changed after the text is written, so 0x17 in a cell can only come from the clear.
  TextAttribute = 0x17;
  ClearScreen();
  EXPECT_EQ(ScreenDump(), DumpOfRows({}));
  EXPECT_EQ(AttributeAt(1, 1), 0x17);
  EXPECT_EQ(AttributeAt(80, 25), 0x17);
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 1);
}

TEST(TextScreen, MoveCursorIgnoresPositionsOffTheScreen) {
  struct Case {
    int column, row;
    int expectedColumn, expectedRow;
  };
  // One coordinate out of range drops the whole move, so the cursor stays at 10,5; the corners 1,1
  // and 80,25 are the limits still accepted.
  const Case cases[] = {
      {0, 5, 10, 5},   {81, 5, 10, 5}, {10, 0, 10, 5},   {10, 26, 10, 5},
      {-3, -3, 10, 5}, {1, 1, 1, 1},   {80, 25, 80, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
    StartTestMachine();
    MoveCursor(10, 5);
    MoveCursor(c.column, c.row);
    EXPECT_EQ(CursorColumn(), c.expectedColumn);
    EXPECT_EQ(CursorRow(), c.expectedRow);
  }
}

TEST(TextScreen, CursorShapeIsReadBackAndBit5OfTheStartLineHidesIt) {
  struct Case {
    uint8_t start, end;
    bool visible;
  };
  // 0x1F sets all the bits below bit 5 and stays visible, even with its start after its end; 0xFF
  // includes 0x20 and hides the cursor. Both values read back unmasked.
  const Case cases[] = {
      {6, 7, true},        {0, 13, true},       {0, 0, true},
      {0x20, 0x00, false}, {0xFF, 0xFF, false}, {0x1F, 0x07, true},
  };
  StartTestMachine();
  uint8_t start = 0, end = 0;
  ReadCursorShape(start, end);
  EXPECT_EQ(start, 6);  // the usual underline at start
  EXPECT_EQ(end, 7);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.start) << "," << int(c.end));
    SetCursorShape(c.start, c.end);
    ReadCursorShape(start, end);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(CursorVisible(), c.visible);
  }
}

}  // namespace
