// SPDX-License-Identifier: MIT
// The mouse and pastes through the whole program on fixture files: a click
// on an option acts as its key, the wheel pages the relog editor, a click
// anywhere else does nothing; a paste goes into the "New Line" input only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/configurator_state.h"
#include "app/main_menu.h"
#include "app/script_files.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"
#include "platform/scripted_keyboard.h"
#include "tests/app/program_harness.h"
#include "tests/support/script_fixtures.h"
#include "tests/support/test_machine.h"

namespace {

class MouseAndPaste : public ProgramHarness {
 protected:
  int Run() { return RunProgram(RunConfigurator); }
  // The screen that read the last key: the one the keys before it left.
  const ScreenShot& Before(size_t fromTheEnd) const { return shots.at(shots.size() - fromTheEnd); }
};

const std::string MainConfigurationRow3 = "[A] Full Name:";

TEST_F(MouseAndPaste, AClickOnAMenuLineOpensItsEditor) {
  for (int column : {1, 2, 3, 10, 42}) {  // the label, the name, the file's name
    SetUp();
    ScriptKeys("\r");
    ScriptClick(column, 7);  // "(1) Edit Main Configuration (KYT     .CFG)"
    ScriptKeys("q0");
    ASSERT_EQ(Run(), 0) << column;
    ASSERT_EQ(shots.size(), 4u) << column;
    EXPECT_EQ(shots[2].Text(1, 3, 14), MainConfigurationRow3) << column;
    EXPECT_EQ(TrimmedRow(3), "Thanks for using KYT! Good Luck!") << column;
  }
}

TEST_F(MouseAndPaste, AClickOnAFieldOpensItsLine) {
  for (int column : {1, 3, 5, 20, 37}) {  // "[E] Handle:" and its value
    SetUp();
    std::vector<std::string> before = AllFiles();
    ScriptKeys("\r1");
    ScriptClick(column, 5);
    ScriptKeys("\rq0");
    ASSERT_EQ(Run(), 0) << column;
    const ScreenShot& line = Before(3);  // the one that read Enter
    EXPECT_EQ(line.Trimmed(21), "Old Line: " + std::string(64, ' ') + "CFG 5") << column;
    EXPECT_EQ(line.Text(1, 22, 7), "Help 5p") << column;  // over "Your Option: E"
    EXPECT_EQ(line.Trimmed(23), "New Line (or hit ENTER to keep):") << column;
    EXPECT_EQ(AllFiles(), before) << column;
  }
}

TEST_F(MouseAndPaste, ARightHandFieldAndQuitByClick) {
  ScriptKeys("\r1");
  ScriptClick(45, 5);  // "[F] Password:"
  ScriptKeys("\r");
  ScriptClick(2, 20);  // "[Q] Quit"
  ScriptKeys("0");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Before(3).Text(1, 22, 7), "Help 6p");  // the password's help line
  EXPECT_EQ(Before(1).Trimmed(7), "(1) Edit Main Configuration (KYT     .CFG)");
}

TEST_F(MouseAndPaste, ClicksOnNoOptionDoNothing) {
  ScriptKeys("\r");
  // The title, a blank row, "Options:", past the end of a menu line, the
  // prompt, the status line, and the bottom-right cell.
  const int cells[][2] = {{25, 1}, {5, 2}, {3, 5}, {50, 7}, {5, 20}, {10, 25}, {80, 25}};
  for (const auto& cell : cells) ScriptClick(cell[0], cell[1]);
  ScriptKeys("0");
  std::vector<std::string> before = AllFiles();
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(shots.size(), 2u + std::size(cells));
  for (size_t k = 2; k < shots.size(); ++k) {
    for (int row = 1; row <= 25; ++row) ASSERT_EQ(shots[k].Row(row), shots[1].Row(row)) << k;
  }
  EXPECT_EQ(AllFiles(), before);
}

TEST_F(MouseAndPaste, BetweenTwoFieldsAClickDoesNothing) {
  ScriptKeys("\r1");
  ScriptClick(38, 3);  // the two blanks before "[B] Movement File:"
  ScriptClick(39, 3);
  ScriptKeys("q0");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Before(2).Trimmed(23), "");  // no "New Line" came up
  EXPECT_EQ(Before(2).Text(1, 3, 14), MainConfigurationRow3);
}

TEST_F(MouseAndPaste, HitEnterByClick) {
  ScriptClick(34, 13);  // "[Hit Enter]" of the start-up
  ScriptKeys("7");
  ScriptClick(44, 24);  // the troubleshooting screen's
  ScriptKeys("0");
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(shots[1].Trimmed(3), std::string(31, ' ') + "Main Menu");
  EXPECT_EQ(shots[2].Text(34, 24, 11), "[Hit Enter]");
  EXPECT_EQ(shots[3].Trimmed(3), std::string(31, ' ') + "Main Menu");
}

TEST_F(MouseAndPaste, APauseTakesOnlyAClickOnHitEnter) {
  ScriptClick(33, 13);  // beside it
  ScriptClick(45, 13);
  ScriptClick(35, 10);  // "Success!"
  ScriptClick(44, 13);
  ScriptKeys("0");
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(shots.size(), 5u);
  EXPECT_EQ(shots[3].Trimmed(10), std::string(34, ' ') + "Success!");
  EXPECT_EQ(shots[4].Trimmed(3), std::string(31, ' ') + "Main Menu");
}

TEST_F(MouseAndPaste, TheWheelPagesTheRelogEditor) {
  ScriptKeys("\r5");
  ScriptWheel(KeyKind::WheelForward);
  ScriptWheel(KeyKind::WheelForward);
  ScriptWheel(KeyKind::WheelBack);
  ScriptClick(2, 8);  // "[+] Scroll forward"
  ScriptKeys("q0");
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(shots.size(), 8u);
  const char* items[] = {"1", "2", "3", "2", "3"};
  for (size_t k = 0; k < std::size(items); ++k) {
    EXPECT_EQ(shots[2 + k].Trimmed(3), std::string("    Relog Sequence Item #") + items[k]) << k;
  }
}

TEST_F(MouseAndPaste, TheWheelDoesNothingWhereNothingPages) {
  ScriptKeys("\r");
  ScriptWheel(KeyKind::WheelForward);
  ScriptWheel(KeyKind::WheelBack);
  ScriptKeys("1");
  ScriptWheel(KeyKind::WheelForward);
  ScriptKeys("q0");
  ASSERT_EQ(Run(), 0);
  for (size_t k : {2u, 3u}) {
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(shots[k].Row(row), shots[1].Row(row)) << k;
  }
  EXPECT_EQ(Before(2).Text(1, 3, 14), MainConfigurationRow3);
  EXPECT_EQ(Before(2).Trimmed(23), "");
}

TEST_F(MouseAndPaste, AClickInTheNewLineInputDoesNothing) {
  ScriptKeys("\r1a");
  ScriptClick(2, 3);  // "[A]" above
  ScriptClick(5, 24);
  ScriptWheel(KeyKind::WheelForward);
  ScriptKeys("x\rq0");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(folder.Read("KYT.CFG").substr(0, 3), "x\r\n");
}

TEST_F(MouseAndPaste, APasteAtTheMenuDoesNothing) {
  std::vector<std::string> before = AllFiles();
  ScriptPaste("\r");  // at the start-up pause
  ScriptKeys("\r");
  ScriptPaste("1a\rnew\rq0\r");
  ScriptKeys("0");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Before(1).Trimmed(3), std::string(31, ' ') + "Main Menu");
  EXPECT_EQ(Before(1).Trimmed(20), "Your Option:");
  EXPECT_EQ(AllFiles(), before);
  EXPECT_EQ(TrimmedRow(3), "Thanks for using KYT! Good Luck!");
}

TEST_F(MouseAndPaste, APasteWithLineBreaksIntoFieldAIsOneValue) {
  ScriptKeys("\r1a");
  ScriptPaste("second line\r\nq0\n");
  ScriptKeys("\rq0");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(TrimmedRow(3), "Changes saved.");
  std::string config = folder.Read("KYT.CFG");
  EXPECT_EQ(config.substr(0, 15), "second lineq0\r\n");
  EXPECT_EQ(config.substr(15, 7), "DUNGEON");
}

TEST_F(MouseAndPaste, APasteInAnEditorsPromptDoesNothing) {
  std::vector<std::string> before = AllFiles();
  ScriptKeys("\r5");
  ScriptPaste("+1x\rq");
  ScriptKeys("q0");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Before(2).Trimmed(3), "    Relog Sequence Item #1");
  EXPECT_EQ(Before(2).Trimmed(23), "");
  EXPECT_EQ(AllFiles(), before);
}

}  // namespace
