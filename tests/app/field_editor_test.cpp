// SPDX-License-Identifier: MIT
// Fitting a value into its column, and the Old Line / New Line editor on
// rows 21 to 24.
#include "app/field_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/app/editor_harness.h"

namespace {

using namespace std::string_literals;

// The screen a pipe text's writing leaves, from column 1 of row 3 of a
// fresh screen.
template <typename Write>
std::string ScreenAfter(Write write) {
  StartTestMachine();
  MoveCursor(1, 3);
  write();
  return TakeScreenShot().CellDump();
}

// A fitted value shows what the pipe text in `expected` shows.
TEST(FitField, RightAlignsShortValuesAndCutsTheRest) {
  struct Case {
    std::string value;
    uint8_t width;
    std::string expected;
  };
  const std::string x68(68, 'x');
  const std::vector<Case> cases = {
      {"abc", 5, "|\x0b  abc"},
      {"abcd", 5, "|\x0b abcd"},
      // A value exactly as wide as its column is cut too.
      {"abcde", 5,
       "|\x0b"
       "abcd\x10"},
      {"abcdefgh", 5,
       "|\x0b"
       "abcd\x10"},
      {"", 5, "|\x0b     "},
      {"a", 1, "|\x0b\x10"},
      {x68, 69, "|\x0b " + x68},
      {x68 + "y", 69, "|\x0b" + x68 + "\x10"},
      {x68 + std::string(100, 'z'), 69, "|\x0b" + x68 + "\x10"},
      // Pipe codes are counted as bytes like any other.
      {"|\x0c"
       "ab",
       5,
       "|\x0b |\x0c"
       "ab"},
      {"ab|\x0c", 3,
       "|\x0b"
       "ab\x10"},
  };
  for (const Case& c : cases) {
    const std::string fitted = ScreenAfter([&c] {
      StartPipeText();
      PutFitField(c.value, c.width);
      EndPipeText();
    });
    EXPECT_EQ(fitted, ScreenAfter([&c] { WritePipe(PipeText(c.expected)); }))
        << "value of " << c.value.size() << " in width " << int(c.width);
  }
}

// EditLine run on the test machine; the arguments and the result pass
// through these, since the screen under test takes no arguments.
ShortText editOld;
uint8_t editHelp = 0;
bool editMasked = false;
// Holds what EditLine returned, or the marker RunEditLine puts there first.
ShortText editResult;

class EditLineTest : public EditorHarness {
 protected:
  bool RunEditLine(const std::string& old, uint8_t help, bool masked, std::string_view keys) {
    editOld = ShortText(old);
    editHelp = help;
    editMasked = masked;
    // Keeps an earlier case's result from passing for this one when the keys run out before
    // EditLine returns.
    editResult = "(not returned)";
    // Run takes a plain function pointer, and a lambda converts to one when it captures nothing.
    return Run([] { editResult = EditLine(editOld, editHelp, editMasked); }, keys);
  }
};

TEST_F(EditLineTest, ReturnsTheAnswerAndSetsChangesMadeOnlyWhenTyped) {
  struct Case {
    const char* what;
    std::string old;
    bool masked;
    bool changesBefore;
    std::string keys;
    std::string result;
    bool changesAfter;
    std::string oldShown;    // the 69 cells after "Old Line: "
    std::string typedShown;  // row 24 when Enter is pressed
  };
  const std::string long100(100, 'L');
  const std::string x69(69, 'x');
  // Any typed answer sets the flag, even the same text again, while a bare Enter returns the old
  // value in full, however it was cut or masked on screen. A single space is the way to store an
  // empty line; two spaces are stored as typed.
  const std::vector<Case> cases = {
      {"Enter keeps", "keep me", false, false, "\r", "keep me", false, RightAligned("keep me", 69),
       ""},
      {"Enter keeps the flag set", "keep me", false, true, "\r", "keep me", true,
       RightAligned("keep me", 69), ""},
      {"Enter keeps a long value whole", long100, false, false, "\r", long100, false,
       std::string(68, 'L') + "\x10", ""},
      {"typed answer", "old", false, false, "new\r", "new", true, RightAligned("old", 69), "new"},
      {"one space clears", "old", false, false, " \r", "", true, RightAligned("old", 69), ""},
      {"two spaces stay", "old", false, false, "  \r", "  ", true, RightAligned("old", 69), ""},
      {"same text again", "same", false, false, "same\r", "same", true, RightAligned("same", 69),
       "same"},
      {"Esc is stored", "old", false, false,
       "\x1b"
       "ab\r",
       "\x1b"
       "ab",
       true, RightAligned("old", 69),
       "\x1b"
       "ab"},
      {"69 cells are cut", x69, false, false, "\r", x69, false, std::string(68, 'x') + "\x10", ""},
      {"masked shows stars", "secret7890", true, false, "pw\r", "pw", true,
       RightAligned("**********", 69), "**"},
      {"masked Enter keeps the text", "secret7890", true, false, "\r", "secret7890", false,
       RightAligned("**********", 69), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    // Has to follow Start, which resets the configurator's state. Starting from true shows that
    // Enter leaves a set flag set.
    ChangesMade = c.changesBefore;
    ASSERT_TRUE(RunEditLine(c.old, 7, c.masked, c.keys));
    EXPECT_EQ(editResult.String(), c.result);
    EXPECT_EQ(ChangesMade, c.changesAfter);
    // Enter is the last key of each script, so the last shot shows the finished answer before it
    // is accepted.
    const ScreenShot& atEnter = shots.back();
    // Ten cells of label and 69 of value end in column 79; the added space is column 80.
    EXPECT_EQ(atEnter.Row(21), "Old Line: " + c.oldShown + " ");
    EXPECT_EQ(atEnter.Trimmed(22), "Help 7");
    EXPECT_EQ(atEnter.Trimmed(23), "New Line (or hit ENTER to keep):");
    // Trailing blanks are trimmed, so the answers made of spaces appear here as an empty row.
    EXPECT_EQ(atEnter.Trimmed(24), c.typedShown);
    EXPECT_TRUE(atEnter.cursorVisible);
    EXPECT_FALSE(CursorVisible());
  }
}

TEST_F(EditLineTest, WritesOverRowsTwentyOneToTwentyFourOnly) {
  for (int row = 1; row <= 25; ++row) {
    MoveCursor(1, row);
    // Stops one short of the last column, which gives the 79 signs per row that the checks below
    // count on.
    for (int column = 1; column < ScreenColumns; ++column) WriteScreenChar('#');
  }
  // Runs without another Start, which would set up a fresh machine and lose the filled screen.
  ASSERT_TRUE(RunEditLine("old", 3, false, "\r"));
  const std::string hashes(79, '#');
  for (int row : {1, 20, 25}) EXPECT_EQ(TrimmedRow(row), hashes) << row;
  // Each row is written from column 1 without clearing what stood beyond.
  EXPECT_EQ(TrimmedRow(22), "Help 3" + std::string(73, '#'));
  // The prompt is 32 characters long and leaves 47 of the 79 signs; "Help 3" above takes 6 and
  // leaves 73.
  EXPECT_EQ(TrimmedRow(23), "New Line (or hit ENTER to keep):" + std::string(47, '#'));
  EXPECT_EQ(AttributeAt(1, 22), 0x09);
  EXPECT_EQ(AttributeAt(1, 23), 0x0F);
  // Column 79 holds the last letter of the right-aligned old value, in the color 0x0B that
  // FitField's code sets.
  EXPECT_EQ(AttributeAt(79, 21), 0x0B);
}

TEST_F(EditLineTest, ReadsAtMostSeventyNineCharacters) {
  // The last six of the 85 keys are read and dropped, and Enter still ends the line.
  ASSERT_TRUE(RunEditLine("old", 1, false, std::string(85, 'k') + "\r"));
  EXPECT_EQ(editResult.String(), std::string(79, 'k'));
  EXPECT_EQ(TrimmedRow(24), std::string(79, 'k'));
}

}  // namespace
