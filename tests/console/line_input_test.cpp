// SPDX-License-Identifier: MIT
// Line input, the option prompt and the pause, key by key: what is stored,
// what is echoed, and what the next reader finds waiting.
#include "console/line_input.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "console/watchdog.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"
#include "platform/scripted_keyboard.h"
#include "platform/text_screen.h"
#include "tests/console/console_harness.h"
#include "tests/support/test_machine.h"

namespace {

using namespace std::string_literals;

// ReadLine inside a program run, so that a wait that never ends runs into
// the idle limit (exit code 0 and "Time expired!") instead of hanging.
ReadMode readMode = ReadMode::Echo;
uint8_t readMaximum = 0;
ShortText readResult;
void ReadOneLine() { readResult = ReadLine(readMode, readMaximum); }

struct ReadLineCase {
  const char* name;
  ReadMode mode;
  uint8_t maximum;
  std::string keys;
  std::string line;   // the bytes returned
  std::string shown;  // row 1 afterwards, trimmed
  int cursorColumn;
};
void PrintTo(const ReadLineCase& c, std::ostream* out) { *out << c.name; }

const std::string Typed79(79, 'x');

using enum ReadMode;
const ReadLineCase ReadLineCases[] = {
    {"Enter on an empty line", Echo, 79, "\r", "", "", 1},
    {"Backspace on an empty line", Echo, 79, "\x08\r", "", "", 1},
    {"letters as typed", Echo, 79, "aBc\r", "aBc", "aBc", 4},
    {"Backspace removes the last and blanks it", Echo, 79, "abc\x08\r", "ab", "ab", 3},
    {"a bar is stored and shown as one bar", Echo, 79, "a|b\r", "a|b", "a|b", 4},
    {"a bar and 9 stay two characters", Echo, 79, "|9\r", "|9", "|9", 3},
    {"Ctrl-G is stored and shown as 250", Echo, 79, "a\x07\r", "a\xfa", "a\xfa", 3},
    {"Esc is stored and shown", Echo, 79,
     "\x1b"
     "x\r",
     "\x1bx", "\x1bx", 3},
    {"masked echo shows stars", Masked, 79, "ab|\r", "ab|", "***", 4},
    {"masked Backspace erases one star", Masked, 79, "ab|\x08\r", "ab", "**", 3},
    // A key without a character (0 and its scan code) and Ctrl-Z never
    // enter a line: saved, either would break the file it goes into. Up
    // (0 72) is no edit; Left, Right, Home, End and Delete are
    // (tests/console/line_editing_test.cpp).
    {"a key without a character stores neither of its codes", Echo, 79, "a\0Hb\r"s, "ab", "ab", 3},
    {"a key without a character with one place left", Echo, 2, "a\0Hb\r"s, "ab", "ab", 3},
    {"a key without a character at the maximum", Echo, 1, "a\0H\r"s, "a", "a", 2},
    {"a scan code 13 does not end the line", Echo, 79, "a\0\rb\r"s, "ab", "ab", 3},
    {"a scan code 8 does not erase", Echo, 79, "ab\0\x08\r"s, "ab", "ab", 3},
    {"keys without a character in a row", Echo, 79, "\0H\0P\0I\0Qx\r"s, "x", "x", 2},
    {"masked: a key without a character shows no star", Masked, 79, "a\0Hb\r"s, "ab", "**", 3},
    {"Ctrl-Z is never stored", Echo, 79, "Zed\x1aTester\r", "ZedTester", "ZedTester", 10},
    {"masked: Ctrl-Z shows no star", Masked, 79, "a\x1a\r", "a", "*", 2},
    {"Esc is still stored among them", Echo, 79, "\x1b\x1a\0H\r"s, "\x1b", "\x1b", 2},
    {"at the maximum keys are ignored, Bell too", Echo, 1, "ab\x07|\x1b\r", "a", "a", 2},
    {"the 80th key is ignored, Backspace then works", Echo, 79, Typed79 + "y\x08z\r",
     Typed79.substr(1) + "z", Typed79.substr(1) + "z", 80},
    {"maximum 0 stores and shows nothing", Echo, 0, "ab\x08\x1b\r", "", "", 1},
    {"single-key mode ends once full, without Enter", SingleKey, 2, "ab", "ab", "ab", 3},
    {"single-key mode still ends at Enter", SingleKey, 2, "a\r", "a", "a", 2},
};

class ReadLineKeys : public testing::TestWithParam<ReadLineCase> {};

TEST_P(ReadLineKeys, StoreAndEchoAsTheKeyTableSays) {
  const ReadLineCase& c = GetParam();
  StartTestMachine();
  TextAttribute = 0x1E;
  readMode = c.mode;
  readMaximum = c.maximum;
  readResult = "not read";
  int exitCode = RunWithKeys(ReadOneLine, c.keys);

  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(readResult.String(), c.line);
  EXPECT_EQ(TrimmedRow(1), c.shown);
  EXPECT_EQ(ScreenDump(), c.shown + std::string(25, '\n'));  // nothing anywhere else
  EXPECT_EQ(CursorColumn(), c.cursorColumn);
  EXPECT_EQ(CursorRow(), 1);
  for (int column = 1; column <= static_cast<int>(c.shown.size()); ++column) {
    EXPECT_EQ(AttributeAt(column, 1), 0x1E) << "column " << column;  // echo never recolours
  }
  EXPECT_EQ(TextAttribute, 0x1E);
  EXPECT_EQ(QueuedKeyCount() + ScriptedKeysLeft(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ReadLineKeys, testing::ValuesIn(ReadLineCases), CaseName());

// PromptKey called as many times as a case expects results.
std::vector<uint8_t> promptResults;
size_t promptCalls = 0;
void PromptSeveralTimes() {
  for (size_t i = 0; i < promptCalls; ++i) promptResults.push_back(PromptKey());
}

struct PromptCase {
  const char* name;
  std::string keys;
  std::vector<uint8_t> results;
  std::string shown;
  int cursorColumn;
};
void PrintTo(const PromptCase& c, std::ostream* out) { *out << c.name; }

const PromptCase PromptCases[] = {
    {"a letter as typed", "a", {97}, "a", 2},
    {"a bar", "|", {124}, "|", 2},
    {"Esc", "\x1b", {27}, "\x1b", 2},
    {"Ctrl-G", "\x07", {250}, "\xfa", 2},
    {"Backspace is ignored",
     "\x08"
     "b",
     {98},
     "b",
     2},
    {"Enter first gives 13 and shows nothing", "\r", {13}, "", 1},
    {"an extended key leaves its scan code for the next prompt", "\0Q"s, {0, 81}, "\0Q"s, 3},
    {"keys after the first wait for the next prompt", "xy", {120, 121}, "xy", 3},
    {"Ctrl-Z is a key like any other", "\x1a", {26}, "\x1a", 2},
};

class PromptKeyKeys : public testing::TestWithParam<PromptCase> {};

TEST_P(PromptKeyKeys, ReturnsTheKeyAndShowsIt) {
  const PromptCase& c = GetParam();
  StartTestMachine();
  promptResults.clear();
  promptCalls = c.results.size();
  int exitCode = RunWithKeys(PromptSeveralTimes, c.keys);

  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(promptResults, c.results);
  EXPECT_EQ(ScreenDump(), c.shown + std::string(25, '\n'));
  EXPECT_EQ(CursorColumn(), c.cursorColumn);
  EXPECT_EQ(MonotonicMs(), 0) << "every key was there at once; nothing waited";
}

INSTANTIATE_TEST_SUITE_P(Table, PromptKeyKeys, testing::ValuesIn(PromptCases), CaseName());

TEST(PromptKey, AfterAnExtendedKeyItsScanCodeIsStillWaiting) {
  StartTestMachine();
  ScriptKeys("\0I"s);  // Page Up
  EXPECT_EQ(PromptKey(), 0);
  EXPECT_EQ(QueuedKeyCount(), 1);
  // The next line input takes it as its first key.
  ScriptKeys("\r");
  EXPECT_EQ(ReadLine(ReadMode::Echo, 79).String(), "I");
}

// The echo is the key, back, blank, back, and the key again. In column 80
// the first echo wraps, the back step cannot leave column 1, so the key
// shows twice: at the end of the row and at the start of the next.
TEST(PromptKey, EchoesTheKeyThenBackBlankBackThenTheKeyAgain) {
  StartTestMachine();
  MoveCursor(80, 1);
  ScriptKeys("a");
  EXPECT_EQ(PromptKey(), 'a');
  EXPECT_EQ(TextAt(80, 1, 1), "a");
  EXPECT_EQ(TrimmedRow(2), "a");
  EXPECT_EQ(CursorColumn(), 2);
  EXPECT_EQ(CursorRow(), 2);
}

void PauseOnce() { PauseForEnter(); }

TEST(PauseForEnter, WaitsForEnterOnlyAndEchoesNothing) {
  StartTestMachine();
  ScriptKeys("ab\x1b|\x08\x07"s + "\0H"s);
  ScriptKeysAt(5000, "\r");
  ScriptKeysAt(6000, "z");
  EXPECT_EQ(RunProgram(PauseOnce), 0);

  EXPECT_EQ(MonotonicMs(), 5000) << "ended at the Enter, not before";
  EXPECT_EQ(ScreenDump(), "\nPress [ENTER] to continue...\n" + std::string(23, '\n'));
  EXPECT_EQ(CursorColumn(), 1);  // the trailer's two line breaks
  EXPECT_EQ(CursorRow(), 4);
  EXPECT_EQ(ScriptedKeysLeft(), 1);  // the key after Enter is left for the next reader
}

TEST(PauseForEnter, ShowsItsOwnPromptInYellowBlueAndCyan) {
  StartTestMachine();
  ScriptKeys("\r");
  PauseForEnter();
  ASSERT_EQ(TrimmedRow(2), "Press [ENTER] to continue...");
  const std::string colours = "YYYYYYBCCCCCBBYYYYYYYYYYYYYY";  // Yellow, light Blue, light Cyan
  for (int column = 1; column <= static_cast<int>(colours.size()); ++column) {
    char colour = colours[static_cast<size_t>(column - 1)];
    uint8_t attribute = colour == 'Y' ? 0x0E : colour == 'B' ? 0x09 : 0x0B;
    EXPECT_EQ(AttributeAt(column, 2), attribute) << "column " << column;
  }
}

TEST(PauseForEnter, WritesTheCallersPrompt) {
  StartTestMachine();
  ScriptKeys("\r");
  PauseForEnter(White + "Hit Enter");
  EXPECT_EQ(TrimmedRow(1), "Hit Enter");
  EXPECT_EQ(AttributeAt(1, 1), 0x0F);
  EXPECT_EQ(CursorRow(), 3);
}

TEST(UpperText, RaisesOnlyTheLettersAToZ) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", ""},
      {"abcxyz", "ABCXYZ"},
      {"Quit q", "QUIT Q"},
      {"`{@[09|", "`{@[09|"},
      {"\x82\xe1\x84"
       "a\xff",
       "\x82\xe1\x84"
       "A\xff"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpperText(ShortText(c.in)).String(), c.out) << c.in;
  }
}

}  // namespace
