// SPDX-License-Identifier: MIT
// The main program as a whole: start-up screen, the menu, its save toggle and
// the exit, driven by scripted keys on fixture files.
#include "app/main_menu.h"

#include <gtest/gtest.h>

#include "app/configurator_state.h"
#include "app/script_files.h"
#include "app/status_line.h"
#include "platform/program_end.h"
#include "platform/scripted_keyboard.h"
#include "tests/app/program_harness.h"
#include "tests/support/file_faults.h"
#include "tests/support/script_fixtures.h"
#include "tests/support/test_machine.h"

namespace {

const std::string Status =
    "  Visit the KYT homepage at www.example.org/kyt for information and updates!";

class MainProgram : public ProgramHarness {};

TEST_F(MainProgram, StartupScreenStandsWhereItShould) {
  ASSERT_EQ(Run("\r0"), 0);
  ASSERT_GE(shots.size(), 1u);
  const ScreenShot& startup = shots[0];
  EXPECT_EQ(startup.Trimmed(1), std::string(19, ' ') + "Kytheran #063 Configurator");
  EXPECT_EQ(startup.Trimmed(2), "");
  EXPECT_EQ(startup.Trimmed(3), std::string(31, ' ') + "Preparing Files...");
  EXPECT_EQ(startup.Trimmed(10), std::string(34, ' ') + "Success!");
  EXPECT_EQ(startup.Text(34, 13, 11), "[Hit Enter]");
  EXPECT_EQ(startup.Trimmed(13), std::string(33, ' ') + "[Hit Enter]");
  EXPECT_EQ(startup.Trimmed(25), Status);
  EXPECT_EQ(startup.Attribute(20, 1), 0x0D);  // K in light magenta
  EXPECT_EQ(startup.Attribute(21, 1), 0x05);  // ytheran in magenta
  EXPECT_EQ(startup.Attribute(35, 10), 0x0F);
  EXPECT_EQ(startup.Attribute(29, 25), 0x09);  // the address in light blue
  EXPECT_TRUE(startup.cursorVisible);
  EXPECT_EQ(startup.cursorRow, 13);
  EXPECT_EQ(startup.cursorColumn, 45);
}

// Reading the files may take a while: the start-up screen is on the
// terminal before the first file call, not only at the first wait. The
// screen a call sees is the one last shown, not the model meanwhile.
std::string shownScreen;
std::string shownAtFirstFileCall;
bool fileCalled = false;

TEST_F(MainProgram, StartupScreenIsShownBeforeAnyFileIsRead) {
  shownScreen.clear();
  shownAtFirstFileCall.clear();
  fileCalled = false;
  InputBackend backend = ScriptedKeyboardBackend();
  backend.present = [] { shownScreen = ScreenDump(); };
  UseInputBackend(backend);
  InjectFileFaults(0, 0);
  FileFaults.beforeCall = [](const std::string&) {
    if (!fileCalled) shownAtFirstFileCall = shownScreen;
    fileCalled = true;
  };
  int exitCode = Run("\r0");
  RemoveFileFaults();
  ASSERT_EQ(exitCode, 0);
  ASSERT_TRUE(fileCalled);
  EXPECT_EQ(shownAtFirstFileCall,
            DumpOfRows({{1, std::string(19, ' ') + "Kytheran #063 Configurator"},
                        {3, std::string(31, ' ') + "Preparing Files..."},
                        {25, Status}}));
}

TEST_F(MainProgram, MenuShowsEveryOption) {
  ASSERT_EQ(Run("\r0"), 0);
  ASSERT_GE(shots.size(), 2u);
  const ScreenShot& menu = shots[1];
  const std::vector<std::string> rows = {
      std::string(19, ' ') + "Kytheran #063 Configurator",
      "",
      std::string(31, ' ') + "Main Menu",
      "",
      "Options:",
      "",
      "(1) Edit Main Configuration (KYT     .CFG)",
      "(2) Edit Movements          (DUNGEON .MOV)",
      "(3) Edit Timed Spells       (KYT     .SPL)",
      "(4) Edit PVP Information    (KYT     .PVP)",
      "",
      "(5) Edit Relog Information  (RELOG   .KYT)",
      "",
      "(6) Save Changes            (            )",
      "",
      "(7) Troubleshooting",
      "",
      "(0) Quit",
      "",
      "Your Option:",
  };
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(menu.Trimmed(int(i) + 1), rows[i]) << i + 1;
  EXPECT_EQ(menu.Trimmed(25), Status);
  EXPECT_TRUE(menu.cursorVisible);
  EXPECT_EQ(menu.cursorRow, 20);
  EXPECT_EQ(menu.cursorColumn, 14);  // after "Your Option: "
}

TEST_F(MainProgram, MovementNameIsPaddedToEightCharacters) {
  struct Case {
    std::string name;
    std::string shown;
  };
  for (const Case& c : std::vector<Case>{{"ABC", "(ABC     .MOV)"},
                                         {"EIGHTCHR", "(EIGHTCHR.MOV)"},
                                         {"TENCHARSXY", "(TENCHARSXY.MOV)"},
                                         {"", "(        .MOV)"}}) {
    SetUp();
    WriteScriptFixtures(folder, c.name);
    ASSERT_EQ(Run("\r0"), 0) << c.name;
    EXPECT_EQ(shots[1].Trimmed(8), "(2) Edit Movements          " + c.shown) << c.name;
  }
}

TEST_F(MainProgram, QuitKeysEndAtOnceWritingNothing) {
  for (std::string key : {"0", "q", "Q", "\x1b"}) {
    SetUp();
    std::vector<std::string> before = AllFiles();
    ASSERT_EQ(Run("\r" + key), 0) << key;
    EXPECT_EQ(AllFiles(), before) << key;
    EXPECT_EQ(TrimmedRow(1), std::string(19, ' ') + "Kytheran #063 Configurator");
    EXPECT_EQ(TrimmedRow(3), "Thanks for using KYT! Good Luck!") << key;
    EXPECT_EQ(TrimmedRow(25), Status);
    EXPECT_EQ(CursorRow(), 4);
    EXPECT_TRUE(CursorVisible());
    EXPECT_EQ(TextAttribute & 0x0F, 0x07);
  }
}

TEST_F(MainProgram, OtherKeysOnlyRedrawTheMenu) {
  ASSERT_EQ(Run("\r89xZ \x08"
                "6\r0"),
            0);
  // Every key up to the last one found the same menu waiting.
  for (size_t k = 2; k < shots.size(); ++k) {
    for (int row = 1; row <= 25; ++row) ASSERT_EQ(shots[k].Row(row), shots[1].Row(row)) << k;
  }
}

TEST_F(MainProgram, ChangeThenQuitSavesAllFiveFiles) {
  std::vector<std::string> before = AllFiles();
  ASSERT_EQ(Run("\r1Anew\rQ0"), 0);
  EXPECT_EQ(TrimmedRow(3), "Changes saved.");
  EXPECT_EQ(TrimmedRow(4), "Thanks for using KYT! Good Luck!");
  std::vector<std::string> after = AllFiles();
  EXPECT_EQ(after[0].substr(0, 5), "new\r\n");
  EXPECT_EQ(after[0].substr(5), before[0].substr(7));
  for (size_t i = 1; i < after.size(); ++i) EXPECT_EQ(after[i], before[i]) << i;
}

TEST_F(MainProgram, SaveToggleShowsItsStateOnlyAfterAChange) {
  // 6 before any change turns saving off unseen; after the change the menu
  // shows DISCARD, then each 6 flips it; quitting on DISCARD saves nothing.
  std::vector<std::string> before = AllFiles();
  ASSERT_EQ(Run("\r61Anew\rQ660"), 0);
  auto option6 = [&](size_t shot) { return shots[shot].Trimmed(14); };
  const std::string blank = "(6) Save Changes            (            )";
  const std::string onExit = "(6) Save Changes            (  ON EXIT   )";
  const std::string discard = "(6) Save Changes            (  DISCARD   )";
  size_t last = shots.size() - 1;  // the menu that read the final 0
  EXPECT_EQ(option6(1), blank);
  EXPECT_EQ(option6(2), blank);
  EXPECT_EQ(option6(last - 2), discard);
  EXPECT_EQ(option6(last - 1), onExit);
  EXPECT_EQ(option6(last), discard);
  EXPECT_EQ(AllFiles(), before);
  EXPECT_EQ(TrimmedRow(3), "Thanks for using KYT! Good Luck!");
}

TEST_F(MainProgram, ToggledTwiceSavesAgain) {
  ASSERT_EQ(Run("\r1Anew\rQ660"), 0);
  EXPECT_EQ(TrimmedRow(3), "Changes saved.");
  EXPECT_EQ(folder.Read("KYT.CFG").substr(0, 5), "new\r\n");
}

TEST_F(MainProgram, TimeOutAtTheMenuSavesNothing) {
  std::vector<std::string> before = AllFiles();
  ASSERT_EQ(Run("\r1Anew\rQ"), 0);  // then no key: the idle limit ends the run
  EXPECT_EQ(AllFiles(), before);
  EXPECT_EQ(TrimmedRow(20), "Your Option: Time expired!");
}

}  // namespace
