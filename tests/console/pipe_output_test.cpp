// SPDX-License-Identifier: MIT
// Pipe-coded output: what each code byte does to the screen and to
// TextAttribute, and the cursor's hide/show round trip.
#include "console/pipe_output.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/text_screen.h"
#include "tests/console/console_harness.h"
#include "tests/support/test_machine.h"

namespace {

// Writes pipe-coded text on a fresh test machine and compares the screen, the colour attributes,
// TextAttribute and the cursor with tables of expected results. The first table writes whole
// texts; the second feeds a text in pieces and also checks that it leaves the same cells as the
// joined text written at once. The last tests hide and show the cursor and read its shape back.
// Screen, colour and cursor are global state, so StartTestMachine must run before a case sets its
// starting point.
struct AttributeRun {
  int count;
  uint8_t attribute;
};

struct PipeCase {
  const char* name;
  std::vector<std::string> texts;  // written one after another
  uint8_t attributeBefore;
  // Starting on row 24 leaves row 25 free, so a line break lands there without scrolling; starting
  // on row 25 makes the break scroll.
  int startRow;                     // the cursor starts in column 1 of it
  std::map<int, std::string> rows;  // trimmed rows afterwards
  // The runs follow the rows in ascending order, end to end, and their counts must add up to the
  // length of the trimmed rows. "[A] Full Name:" has 14 cells, so its runs are 1 + 1 + 2 + 10. The
  // space written after the colon is trimmed from the row but still moves the cursor, to column
  // 16.
  std::vector<AttributeRun> runs;   // attributes of the cells of those rows
  uint8_t attributeAfter;
  int cursorColumn, cursorRow;
  // Differs from 0x07 only in the scrolling case, where the row that scrolls in takes the current
  // attribute, 0x17.
  uint8_t bottomRowBlank = 0x07;  // attribute of row 25 past its text
};
// GoogleTest finds this overload by argument type and prints the case name instead of the bytes of
// the struct.
void PrintTo(const PipeCase& c, std::ostream* out) { *out << c.name; }

// Literals are split after an escape such as \x0f because a hex escape swallows every hex digit
// that follows: "\x0fA" would be one escape, not a code and an A. In an attribute the low four
// bits are the foreground, the next three the background and the top bit is blink, so code 0x01
// turns 0x97 into 0x11: blink goes, background 1 stays.
const PipeCase PipeCases[] = {
    {"empty text does nothing", {""}, 0x1E, 24, {}, {}, 0x1E, 1, 24},
    {"plain text in the colours it finds",
     {"Hi"},
     0x1E,
     24,
     {{24, "Hi"}},
     {{2, 0x1E}},
     0x1E,
     3,
     24},
    {"field label",
     {"|\x05[|\x0f"
      "A|\x05] |\x0f"
      "Full Name: "},
     0x07,
     24,
     {{24, "[A] Full Name:"}},
     {{1, 0x05}, {1, 0x0F}, {2, 0x05}, {10, 0x0F}},
     0x0F,
     16,
     24},
    {"pause prompt",
     {"|e|\x0e"
      "Press |9[|\x0b"
      "ENTER|9] |\x0e"
      "to continue..."},
     0x07,
     24,
     {{25, "Press [ENTER] to continue..."}},
     {{6, 0x0E}, {1, 0x09}, {5, 0x0B}, {2, 0x09}, {14, 0x0E}},
     0x0E,
     29,
     25},
    {"foreground codes switch blink off and keep the background",
     {"|\x01"
      "a|\x0c"
      "b|\x0f"
      "c"},
     0x97,
     24,
     {{24, "abc"}},
     {{1, 0x11}, {1, 0x1C}, {1, 0x1F}},
     0x1F,
     4,
     24},
    {"aliases 0 8 9 E a d",
     {"|0a|8b|9c|Ed|ae|df"},
     0x17,
     24,
     {{24, "abcdef"}},
     {{1, 0x10}, {1, 0x18}, {1, 0x19}, {1, 0x9A}, {1, 0x1A}, {1, 0x1D}},
     0x1D,
     7,
     24},
    {"capital C and D are dropped codes",
     {"x|Cy|Dz"},
     0x07,
     24,
     {{24, "xyz"}},
     {{3, 0x07}},
     0x07,
     4,
     24},
    {"0x10 is blinking black",
     {"|\x10"
      "x"},
     0x07,
     24,
     {{24, "x"}},
     {{1, 0x80}},
     0x80,
     2,
     24},
    {"0x1C blinks light red and 0x0C stops the blink",
     {"|\x1c"
      "a|\x0c"
      "b"},
     0x07,
     24,
     {{24, "ab"}},
     {{1, 0x8C}, {1, 0x0C}},
     0x0C,
     3,
     24},
    {"a background code keeps blink",
     {"|\x1c"
      "a| b"},
     0x17,
     24,
     {{24, "ab"}},
     {{1, 0x9C}, {1, 0x8C}},
     0x8C,
     3,
     24},
    {"background codes 0x20 to 0x27",
     {"| a|!b|$c|'d"},
     0x0E,
     24,
     {{24, "abcd"}},
     {{1, 0x0E}, {1, 0x1E}, {1, 0x4E}, {1, 0x7E}},
     0x7E,
     5,
     24},
    {"colours carry over to the next text",
     {"|\x0c"
      "A",
      "B"},
     0x07,
     24,
     {{24, "AB"}},
     {{2, 0x0C}},
     0x0C,
     3,
     24},
    {"0x28 to 0x2F are shown with their bar",
     {"|(|)|*|+|,|-|.|/"},
     0x07,
     24,
     {{24, "|(|)|*|+|,|-|.|/"}},
     {{16, 0x07}},
     0x07,
     17,
     24},
    {"bar and parentheses", {"|(x)"}, 0x07, 24, {{24, "|(x)"}}, {{4, 0x07}}, 0x07, 5, 24},
    {"a bar alone shows one bar", {"|"}, 0x07, 24, {{24, "|"}}, {{1, 0x07}}, 0x07, 2, 24},
    {"ab and one bar", {"ab|"}, 0x07, 24, {{24, "ab|"}}, {{3, 0x07}}, 0x07, 4, 24},
    {"ab and two bars", {"ab||"}, 0x07, 24, {{24, "ab|"}}, {{3, 0x07}}, 0x07, 4, 24},
    {"ab and three bars", {"ab|||"}, 0x07, 24, {{24, "ab|"}}, {{3, 0x07}}, 0x07, 4, 24},
    {"ab and four bars", {"ab||||"}, 0x07, 24, {{24, "ab|"}}, {{3, 0x07}}, 0x07, 4, 24},
    {"the final bar takes the colours current at the end",
     {"ab|\x0c|"},
     0x07,
     24,
     {{24, "ab|"}},
     {{2, 0x07}, {1, 0x0C}},
     0x0C,
     4,
     24},
    {"a||b shows ab", {"a||b"}, 0x07, 24, {{24, "ab"}}, {{2, 0x07}}, 0x07, 3, 24},
    {"|c shows a bar, twice two", {"|c|cx"}, 0x07, 24, {{24, "||x"}}, {{3, 0x07}}, 0x07, 4, 24},
    {"|c inside a word", {"a|cb"}, 0x07, 24, {{24, "a|b"}}, {{3, 0x07}}, 0x07, 4, 24},
    {"a bar and 1 are dropped", {"|1abc"}, 0x07, 24, {{24, "abc"}}, {{3, 0x07}}, 0x07, 4, 24},
    {"digits and a final bar", {"50|"}, 0x07, 24, {{24, "50|"}}, {{3, 0x07}}, 0x07, 4, 24},
    {"code letters are never shown",
     {"x|dy|az|Ew|cv"},
     0x07,
     24,
     {{24, "xyzw|v"}},
     {{1, 0x07}, {1, 0x0D}, {1, 0x0A}, {3, 0x8A}},
     0x8A,
     7,
     24},
    {"a code byte above 0x7F is dropped",
     {"x|\xfay"},
     0x07,
     24,
     {{24, "xy"}},
     {{2, 0x07}},
     0x07,
     3,
     24},
    {"|e breaks the line",
     {"ab|ecd"},
     0x07,
     24,
     {{24, "ab"}, {25, "cd"}},
     {{2, 0x07}, {2, 0x07}},
     0x07,
     3,
     25},
    {"|e on the bottom row scrolls up",
     {"|!ab|e"},
     0x07,
     25,
     {{24, "ab"}},
     {{2, 0x17}},
     0x17,
     1,
     25,
     0x17},
};

class PipeCodes : public testing::TestWithParam<PipeCase> {};

TEST_P(PipeCodes, ShowAndColourAsTheCodeTableSays) {
  const PipeCase& c = GetParam();
  StartTestMachine();
  MoveCursor(1, c.startRow);
  TextAttribute = c.attributeBefore;
  for (const std::string& text : c.texts) WritePipe(PipeText(text));

  EXPECT_EQ(ScreenDump(), DumpOfRows(c.rows));
  std::vector<uint8_t> expected, actual;
  // Expands the runs to one attribute per cell, so that a wrong colour and a wrong length both
  // show up in a single comparison.
  for (const AttributeRun& run : c.runs) expected.insert(expected.end(), run.count, run.attribute);
  for (const auto& [row, text] : c.rows) {
    for (int column = 1; column <= static_cast<int>(text.size()); ++column) {
      actual.push_back(AttributeAt(column, row));
    }
  }
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(TextAttribute, c.attributeAfter);
  EXPECT_EQ(CursorColumn(), c.cursorColumn);
  EXPECT_EQ(CursorRow(), c.cursorRow);
  // Text on row 25 was already compared above, so the check of blank cells starts just past it: at
  // column 29 for the 28 characters of the pause prompt, whose colours must not spill into the
  // rest of the row.
  int bottomText = c.rows.count(25) ? static_cast<int>(c.rows.at(25).size()) : 0;
  for (int column = bottomText + 1; column <= ScreenColumns; ++column) {
    ASSERT_EQ(AttributeAt(column, 25), c.bottomRowBlank) << "row 25, column " << column;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PipeCodes, testing::ValuesIn(PipeCases), CaseName());

// A text written piece by piece, as the screens write theirs: what the
// pieces show joined, the join cut to 255 bytes. A piece is bytes, or a
// run of one byte when `run` is set.
struct Piece {
  std::string bytes;
  // Above zero, only the first byte of `bytes` is used, so `bytes` must not be empty; at zero,
  // `bytes` is written as it stands and may be empty.
  int run = 0;
};

struct PiecesCase {
  const char* name;
  std::vector<Piece> pieces;
  std::map<int, std::string> rows;  // trimmed rows afterwards, from row 1
  uint8_t attributeAfter;
  int cursorColumn, cursorRow;
};
void PrintTo(const PiecesCase& c, std::ostream* out) { *out << c.name; }

// Leaves room for five more bytes before the cut at 255 and must be defined before the table that
// copies it.
const std::string W250(250, 'w');
const std::string W80(80, 'w');

// Code bytes count towards the 255 although they are not shown: 250 w's, a bar and its code leave
// room for "abc" only. These fill three rows of 80 and 13 cells of row 4, which puts the cursor in
// column 14.
const PiecesCase PiecesCases[] = {
    {"a bar ending a piece takes the next piece's first byte as its code",
     {{"ab|"},
      {"\x0c"
       "cd"}},
     {{1, "abcd"}},
     0x0C,
     5,
     1},
    {"a bar before a line break piece drops the break's bar, shows its e",
     {{"abc|"}, {"|e"}, {"x"}},
     {{1, "abcex"}},
     0x07,
     6,
     1},
    {"a bar ending the last piece is shown after the rest",
     {{"ab"}, {"|"}},
     {{1, "ab|"}},
     0x07,
     4,
     1},
    {"two bars across the last pieces show one", {{"ab|"}, {"|"}}, {{1, "ab|"}}, 0x07, 4, 1},
    {"a bar and ( in the next piece are both shown", {{"x|"}, {"(y)"}}, {{1, "x|(y)"}}, 0x07, 6, 1},
    {"empty pieces keep a bar waiting for its code",
     {{"x|"}, {""}, {"c"}},
     {{1, "x|"}},
     0x07,
     3,
     1},
    {"a run after a bar gives it its code byte", {{"|"}, {"c", 3}}, {{1, "|cc"}}, 0x07, 4, 1},
    {"a run of spaces fills, wrapping at column 80",
     {{"ab"}, {" ", 79}, {"z"}},
     {{1, "ab"}, {2, " z"}},
     0x07,
     3,
     2},
    {"the join is cut at 255 bytes, in the middle of a piece",
     {{W250},
      {"|\x0c"
       "abcdef"}},
     {{1, W80}, {2, W80}, {3, W80}, {4, std::string(10, 'w') + "abc"}},
     0x0C,
     14,
     4},
    {"a cut that leaves a bar last shows it after the rest",
     {{W250 + "wwww"},
      {"|\x0c"
       "ab"}},
     {{1, W80}, {2, W80}, {3, W80}, {4, std::string(14, 'w') + "|"}},
     0x07,
     16,
     4},
    {"a run is cut at 255 bytes too",
     {{W250}, {"x", 10}, {"y"}},
     {{1, W80}, {2, W80}, {3, W80}, {4, std::string(10, 'w') + "xxxxx"}},
     0x07,
     16,
     4},
};

class PipePieces : public testing::TestWithParam<PiecesCase> {};

// A bar at the end of a piece may still get its code from the next one, so only EndPipeText can
// settle that it was the last byte. Leaving that call out would lose the final bar.
void WritePieces(const std::vector<Piece>& pieces) {
  StartPipeText();
  for (const Piece& piece : pieces) {
    if (piece.run > 0) {
      WritePipeRepeat(static_cast<uint8_t>(piece.bytes[0]), piece.run);
    } else {
      WritePipePiece(piece.bytes);
    }
  }
  EndPipeText();
}

TEST_P(PipePieces, ShowWhatTheirJoinShows) {
  const PiecesCase& c = GetParam();
  // The starting colour is not set here; rows that expect 0x07 rely on the machine's start value.
  StartTestMachine();
  MoveCursor(1, 1);
  WritePieces(c.pieces);
  EXPECT_EQ(ScreenDump(), DumpOfRows(c.rows));
  EXPECT_EQ(TextAttribute, c.attributeAfter);
  EXPECT_EQ(CursorColumn(), c.cursorColumn);
  EXPECT_EQ(CursorRow(), c.cursorRow);

  // The same cells as the joined text written whole.
  const std::string pieces = TakeScreenShot().CellDump();
  // Joined without cutting, up to 260 bytes or more, so the whole-text path has to apply the
  // 255-byte limit itself.
  std::string joined;
  for (const Piece& piece : c.pieces) {
    joined +=
        piece.run > 0 ? std::string(static_cast<size_t>(piece.run), piece.bytes[0]) : piece.bytes;
  }
  // Starts over so that the first pass leaves neither text nor colour behind; its cells were
  // copied into `pieces` beforehand.
  StartTestMachine();
  MoveCursor(1, 1);
  WritePipe(PipeText(joined));
  EXPECT_EQ(pieces, TakeScreenShot().CellDump());
}

INSTANTIATE_TEST_SUITE_P(Table, PipePieces, testing::ValuesIn(PiecesCases), CaseName());

TEST(Cursor, HideThenShowRestoresTheShapeBeforeHide) {
  struct Shape {
    uint8_t start, end;
  };
  // Includes 0,0, which must come back like any other shape and not be taken for "nothing saved".
  const Shape shapes[] = {{6, 7}, {0, 13}, {11, 12}, {0, 0}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(testing::Message() << int(shape.start) << "," << int(shape.end));
    StartTestMachine();
    SetCursorShape(shape.start, shape.end);

    HideCursor();
    // Zeros here mean that the 0xFF values below can only come from ReadCursorShape.
    uint8_t start = 0, end = 0;
    ReadCursorShape(start, end);
    EXPECT_EQ(start, 0xFF);
    EXPECT_EQ(end, 0xFF);
    EXPECT_FALSE(CursorVisible());
    EXPECT_EQ(SavedCursorShape[0], shape.start);
    EXPECT_EQ(SavedCursorShape[1], shape.end);

    ShowCursor();
    ReadCursorShape(start, end);
    EXPECT_EQ(start, shape.start);
    EXPECT_EQ(end, shape.end);
    EXPECT_TRUE(CursorVisible());
  }
}

TEST(Cursor, ShowBeforeAnyHideSetsStartAndEndLineZero) {
  StartTestMachine();
  ShowCursor();
  // Nines, so that the expected zeros must have been read back rather than left over.
  uint8_t start = 9, end = 9;
  ReadCursorShape(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
}

}  // namespace
