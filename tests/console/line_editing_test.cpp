// SPDX-License-Identifier: MIT
// Editing the line being typed, as the field editor's "New Line" input
// reads it on row 24: keys (and pastes) in, row 24, the cursor and the
// stored value out. Whatever the edits, row 24 shows what the echo shows
// when the stored characters are typed in order, without an edit.
#include "console/line_editing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/line_input.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"
#include "platform/scripted_keyboard.h"
#include "platform/text_screen.h"
#include "tests/support/test_machine.h"

namespace {

using namespace std::string_literals;

// Keys as the keyboard delivers them.
const std::string Left = "\0K"s;
// The s suffix keeps the leading zero: built from a plain literal, the string would end at that
// zero and be empty. Each such key is two bytes, 0 and then its scan code.
const std::string Right = "\0M"s;
const std::string Home = "\0G"s;
const std::string End = "\0O"s;
const std::string Delete = "\0S"s;
const std::string Up = "\0H"s;
const std::string Down = "\0P"s;
const std::string CtrlA = "\x01";
const std::string CtrlE = "\x05";
const std::string CtrlK = "\x0b";
const std::string CtrlU = "\x15";
const std::string Backspace = "\x08";
std::string Times(int count, const std::string& key) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += key;
  return keys;
}

constexpr int InputRow = 24;
constexpr uint8_t InputColour = 0x0F;  // what "New Line" leaves current

// One step of what the user does. Typed codes may edit or end the line, while the cases expect
// pasted characters to be put in or dropped, even 8 or 21, so the two are scripted through
// different calls.
struct Input {
  bool pasted;
  std::string codes;
};
Input Typed(const std::string& codes) { return {false, codes}; }
Input Pasted(const std::string& characters) { return {true, characters}; }

// RunProgram is handed a function without parameters, so these three carry the arguments in and
// the result out. ReadWith sets them before each run; a second run overwrites the result of the
// first.
ReadMode readMode = ReadMode::Echo;
uint8_t readMaximum = 79;
ShortText readResult;
void ReadAtRow24() {
  MoveCursor(1, InputRow);
  TextAttribute = InputColour;
  readResult = ReadLine(readMode, readMaximum);
}

// Reads one line from the inputs; returns the exit code of the run.
int ReadWith(ReadMode mode, uint8_t maximum, const std::vector<Input>& inputs) {
  StartTestMachine();
  readMode = mode;
  readMaximum = maximum;
  // A marker no case expects. If the run ends before ReadLine returns, the result stays at this
  // text instead of passing for an empty line.
  readResult = "not read";
  for (const Input& input : inputs) {
    if (input.pasted) {
      ScriptPaste(input.codes);
    } else {
      ScriptKeys(input.codes);
    }
  }
  return RunProgram(ReadAtRow24);
}

struct EditCase {
  const char* name;
  ReadMode mode;
  uint8_t maximum;
  std::vector<Input> inputs;  // the last is Enter, or the line never ends
  std::string stored;
  std::string row24;  // trimmed
  // Counted from 1, so it is one more than the number of characters left of the cursor: "abc" with
  // two Lefts gives 2.
  int cursorColumn;
};
// GoogleTest finds this by argument type and prints the name in a failure, in place of the raw
// bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

// Must stand above the table: both are set up at run time in file order, and the table copies this
// string.
const std::string Xs79(79, 'x');

using enum ReadMode;
// The cases can be traced by position. "Zed Tesster" has 11 characters; five Lefts go from
// position 11 to 6, Delete takes the s there, and the cursor stays at 6, which is column 7. With
// maximum 3, "abc" and Left give position 2; x is ignored, Backspace removes the b, and x then
// fits: "axc", position 2, column 3. Literals are split after \xfa or \x1b where a hex digit
// follows, since the escape would take that digit in.
const EditCase EditCases[] = {
    // Moving and typing in the middle.
    {"typing only", Echo, 79, {Typed("abc\r")}, "abc", "abc", 4},
    {"a typo mended with Left and Delete",
     Echo,
     79,
     {Typed("Zed Tesster" + Times(5, Left) + Delete + "\r")},
     "Zed Tester",
     "Zed Tester",
     7},
    {"Left, then typing inserts",
     Echo,
     79,
     {Typed("acd" + Times(2, Left) + "b\r")},
     "abcd",
     "abcd",
     3},
    {"Left stops at the start", Echo, 79, {Typed("b" + Times(3, Left) + "a\r")}, "ab", "ab", 2},
    {"Right moves over a character",
     Echo,
     79,
     {Typed("abc" + Home + Right + "x\r")},
     "axbc",
     "axbc",
     3},
    {"Right stops at the end", Echo, 79, {Typed("ab" + Right + Right + "c\r")}, "abc", "abc", 4},
    {"Home and End", Echo, 79, {Typed("bc" + Home + "a" + End + "d\r")}, "abcd", "abcd", 5},
    {"Ctrl-A and Ctrl-E as Home and End",
     Echo,
     79,
     {Typed("bc" + CtrlA + "a" + CtrlE + "d\r")},
     "abcd",
     "abcd",
     5},
    {"Enter in the middle returns the whole line",
     Echo,
     79,
     {Typed("abc" + Left + Left + "\r")},
     "abc",
     "abc",
     2},
    // Taking characters away.
    {"Backspace in the middle",
     Echo,
     79,
     {Typed("abxc" + Left + Backspace + "\r")},
     "abc",
     "abc",
     3},
    {"Backspace at the start does nothing",
     Echo,
     79,
     {Typed("ab" + Home + Backspace + "\r")},
     "ab",
     "ab",
     1},
    {"Delete at the start blanks the last cell",
     Echo,
     79,
     {Typed("abc" + Home + Delete + "\r")},
     "bc",
     "bc",
     1},
    {"Delete at the end does nothing", Echo, 79, {Typed("ab" + Delete + "\r")}, "ab", "ab", 3},
    {"Ctrl-U clears the line wherever the cursor is",
     Echo,
     79,
     {Typed("abc" + Left + CtrlU + "x\r")},
     "x",
     "x",
     2},
    {"Ctrl-K cuts to the end",
     Echo,
     79,
     {Typed("abcdef" + Times(3, Left) + CtrlK + "\r")},
     "abc",
     "abc",
     4},
    {"Ctrl-K at the end does nothing", Echo, 79, {Typed("abc" + CtrlK + "\r")}, "abc", "abc", 4},
    {"a line emptied by Backspace from the end",
     Echo,
     79,
     {Typed("ab" + Times(3, Backspace) + "\r")},
     "",
     "",
     1},
    // Keys that must do nothing.
    {"Up and Down do nothing", Echo, 79, {Typed("ab" + Left + Up + Down + "x\r")}, "axb", "axb", 3},
    {"Ctrl-Z does nothing in the middle",
     Echo,
     79,
     {Typed("ab" + Left + "\x1a" + "x\r")},
     "axb",
     "axb",
     3},
    // Characters as the echo shows them.
    {"a bar and 9 typed in front stay two characters",
     Echo,
     79,
     {Typed("|9" + Home + "a\r")},
     "a|9",
     "a|9",
     2},
    {"Ctrl-G in the middle is stored as 250",
     Echo,
     79,
     {Typed("ab" + Left + "\x07\r")},
     "a\xfa"
     "b",
     "a\xfa"
     "b",
     3},
    {"Esc is stored as 27 in the middle",
     Echo,
     79,
     {Typed("a" + Home + "\x1b\r")},
     "\x1b"
     "a",
     "\x1b"
     "a",
     2},
    {"Tab and the other Ctrl keys are stored",
     Echo,
     79,
     {Typed("\t\x02\x04\r")},
     "\t\x02\x04",
     "\t\x02\x04",
     4},
    // The limit.
    {"at the limit a character in front is ignored",
     Echo,
     79,
     {Typed(Xs79 + Home + "y\r")},
     Xs79,
     Xs79,
     1},
    {"at the limit Delete makes room",
     Echo,
     79,
     {Typed(Xs79 + Home + Delete + "y\r")},
     "y" + Xs79.substr(1),
     "y" + Xs79.substr(1),
     2},
    {"the limit in the middle",
     Echo,
     3,
     {Typed("abc" + Left + "x" + Backspace + "x\r")},
     "axc",
     "axc",
     3},
    {"maximum 0: editing keys find nothing",
     Echo,
     0,
     {Typed("a" + Left + Delete + CtrlU + CtrlK + Backspace + "\r")},
     "",
     "",
     1},
    // Masked: one star per character wherever the cursor goes.
    {"masked: typing in the middle",
     Masked,
     79,
     {Typed("ab|" + Left + Left + "x\r")},
     "axb|",
     "****",
     3},
    {"masked: Delete and Backspace",
     Masked,
     79,
     {Typed("abcd" + Home + Delete + End + Backspace + "\r")},
     "bc",
     "**",
     3},
    {"masked: Ctrl-U", Masked, 79, {Typed("secret" + CtrlU + "pw\r")}, "pw", "**", 3},
    // Pastes go in at the cursor as typed characters.
    {"a paste goes in at the cursor",
     Echo,
     79,
     {Typed("ab" + Left), Pasted("xy"), Typed("\r")},
     "axyb",
     "axyb",
     4},
    {"the line breaks of a paste become nothing",
     Echo,
     79,
     {Pasted("second line\r\nq0\n"), Typed("\r")},
     "second lineq0",
     "second lineq0",
     14},
    {"a paste stops at the limit",
     Echo,
     5,
     {Typed("ab"), Pasted("cdefg"), Typed("\r")},
     "abcde",
     "abcde",
     6},
    {"nothing in a paste edits the line",
     Echo,
     79,
     {Typed("ab"), Pasted("\x08\x15\x0b\x01\x1a\x03\x07x"), Typed("\r")},
     "abx",
     "abx",
     4},
    {"a paste keeps its tabs", Echo, 79, {Pasted("a\tb"), Typed("\r")}, "a\tb", "a\tb", 4},
    {"masked: a paste shows stars", Masked, 79, {Pasted("pw|1"), Typed("\r")}, "pw|1", "****", 5},
    {"typing after a paste", Echo, 79, {Pasted("ab"), Typed("c\r")}, "abc", "abc", 4},
};

// Serves only the table test, which runs as Table/LineEditing. The plain tests below share the
// name but not the class, and run as LineEditing, so a test filter has to allow for both.
class LineEditing : public testing::TestWithParam<EditCase> {};

// Row 24 as the echo shows the stored characters typed in order.
std::string RowOfPlainTyping(ReadMode mode, const std::string& stored) {
  std::string keys;
  // The stored text must hold no character that edits when typed, such as 8, 13 or 21, or this run
  // would not rebuild the line.
  for (char c : stored) keys += c == '\xfa' ? '\x07' : c;  // 250 is stored for Ctrl-G
  ReadWith(mode, 79, {Typed(keys + "\r")});
  return RowText(InputRow);
}

// Each case runs once with its edits and, if the stored value is right, a second time as plain
// typing. The second run catches redraws that leave stale cells or show a character differently
// from the echo.
TEST_P(LineEditing, RowTwentyFourAndTheStoredValue) {
  const EditCase& c = GetParam();
  int exitCode = ReadWith(c.mode, c.maximum, c.inputs);

  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(readResult.String(), c.stored);
  EXPECT_EQ(TrimmedRow(InputRow), c.row24);
  EXPECT_EQ(CursorColumn(), c.cursorColumn);
  EXPECT_EQ(CursorRow(), InputRow);
  EXPECT_EQ(ScreenDump(), DumpOfRows({{InputRow, c.row24}})) << "nothing anywhere else";
  for (int column = 1; column <= static_cast<int>(c.row24.size()); ++column) {
    EXPECT_EQ(AttributeAt(column, InputRow), InputColour) << "column " << column;
  }
  // Keys already queued and keys still scripted must both be used up, so the final Enter ended the
  // line and no earlier key did.
  EXPECT_EQ(QueuedKeyCount() + ScriptedKeysLeft(), 0);
  if (readResult.String() == c.stored) {
    // The row is copied first because RowOfPlainTyping starts a new machine and replaces both the
    // screen and readResult.
    std::string edited = RowText(InputRow);
    EXPECT_EQ(edited, RowOfPlainTyping(c.mode, c.stored)) << "as if typed in order";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LineEditing, testing::ValuesIn(EditCases), CaseName());

// Every key without a character other than Left, Right, Home, End and
// Delete does nothing in a line: "ab", Left, the key, "c" gives "acb".
TEST(LineEditing, EveryOtherKeyWithoutACharacterDoesNothing) {
  const std::string edits = "KMGOS";
  // The range takes in 8, 13 and the codes of letters, so a scan code mistaken for a character
  // code would show up: 13 by ending the line at "ab", 8 by erasing the a, 65 by adding an A.
  for (int scanCode = 1; scanCode <= 255; ++scanCode) {
    if (edits.find(static_cast<char>(scanCode)) != std::string::npos) continue;
    SCOPED_TRACE("scan code " + std::to_string(scanCode));
    std::string key = "\0"s + static_cast<char>(scanCode);
    ASSERT_EQ(ReadWith(ReadMode::Echo, 79, {Typed("ab" + Left + key + "c\r")}), 0);
    EXPECT_EQ(readResult.String(), "acb");
    EXPECT_EQ(TrimmedRow(InputRow), "acb");
    EXPECT_EQ(CursorColumn(), 3);
  }
}

// The pure part: what it says to show again, for the keys whose redraw is
// the least obvious. Typing at the end shows one cell, as the echo always
// did; Backspace at the end shows the blank it leaves.
TEST(LineEditing, ShowsAgainOnlyTheCellsAKeyChanged) {
  // Positions here count from 0, unlike the screen columns. from and to bound the cells to write
  // again, to not included, so equal values mean that nothing is written. Where the line gets
  // shorter, to reaches past its new end and takes in the blanks.
  struct Case {
    const char* what;
    const char* line;
    uint8_t cursor;
    EditKey key;
    const char* after;
    uint8_t cursorAfter;
    uint8_t from, to;
  };
  // Delete on "abc" at 1 leaves "ac": cell 1 now shows c and cell 2 a blank, hence 1 to 3. Right
  // and End give the cells the cursor passes over, while Left and Home give an empty range at the
  // old cursor.
  const Case cases[] = {
      {"typing at the end", "ab", 2, EditKey::Character, "abx", 3, 2, 3},
      {"typing in the middle", "ab", 1, EditKey::Character, "axb", 2, 1, 3},
      {"Backspace at the end", "ab", 2, EditKey::Backspace, "a", 1, 1, 2},
      {"Backspace in the middle", "abc", 1, EditKey::Backspace, "bc", 0, 0, 3},
      {"Delete in the middle", "abc", 1, EditKey::Delete, "ac", 1, 1, 3},
      {"Left", "abc", 2, EditKey::Left, "abc", 1, 2, 2},
      {"Right", "abc", 1, EditKey::Right, "abc", 2, 1, 2},
      {"Home", "abc", 2, EditKey::Home, "abc", 0, 2, 2},
      {"End", "abc", 1, EditKey::End, "abc", 3, 1, 3},
      {"Ctrl-U", "abc", 1, EditKey::ClearLine, "", 0, 0, 3},
      {"Ctrl-K", "abc", 1, EditKey::CutToEnd, "a", 1, 1, 3},
      {"nothing", "abc", 1, EditKey::None, "abc", 1, 1, 1},
      {"a character at the limit", "abc", 1, EditKey::Character, "abc", 1, 1, 1},
  };
  for (const Case& c : cases) {
    LineBeingTyped typed{ShortText(c.line), c.cursor};
    // Changes typed in place and returns the cells to redraw. The limit of 3 makes "abc" a full
    // line, so the last case expects a character typed into it to change nothing.
    EchoChange change = ApplyEditKey(typed, c.key, 'x', 3);
    EXPECT_EQ(typed.line.String(), c.after) << c.what;
    EXPECT_EQ(typed.cursor, c.cursorAfter) << c.what;
    EXPECT_EQ(change.from, c.from) << c.what;
    EXPECT_EQ(change.to, c.to) << c.what;
  }
}

// The two functions read different sets of numbers: 83 is the letter S as a code but Delete as a
// scan code, just as 72 and 80 are H and P as codes.
TEST(LineEditing, KeysAndTheEditsTheyStandFor) {
  EXPECT_EQ(EditKeyOfCode('a'), EditKey::Character);
  EXPECT_EQ(EditKeyOfCode(27), EditKey::Character);
  EXPECT_EQ(EditKeyOfCode(26), EditKey::None);
  EXPECT_EQ(EditKeyOfCode(0), EditKey::None);
  EXPECT_EQ(EditKeyOfCode(8), EditKey::Backspace);
  EXPECT_EQ(EditKeyOfCode(13), EditKey::Enter);
  EXPECT_EQ(EditKeyOfScanCode(72), EditKey::None);  // Up
  EXPECT_EQ(EditKeyOfScanCode(80), EditKey::None);  // Down
  EXPECT_EQ(EditKeyOfScanCode(83), EditKey::Delete);
}

}  // namespace
