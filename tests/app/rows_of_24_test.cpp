// SPDX-License-Identifier: MIT
// A terminal of 24 rows shows rows 1-24 of the screen: everything a user
// reads and answers must stand there, with row 25 holding the status line
// alone, on every screen of the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/configurator_state.h"
#include "app/main_menu.h"
#include "platform/keyboard.h"
#include "tests/support/script_fixtures.h"
#include "tests/support/test_machine.h"

namespace {

const std::string Status =
    "  Visit the KYT homepage at www.example.org/kyt for information and updates!";

// A walk through every screen: the start-up pause, the menu, each editor
// with a field typed (one of them past the 79 characters a line takes, one
// the masked password), paging the relog items to the last, the
// troubleshooting pause, the save toggle twice, and the quit that saves.
const std::string Walk = "\r1aZed\rf" + std::string(85, 'x') + "\rbsecret\rq" + "2gNorth\rq" +
                         "3aMana\rtTen\rq" + "41Ann\r0" + "5" + std::string(30, '+') + "2Put\rq" +
                         "7\r" + "66" + "0";

TEST(RowsOf24, EveryPromptEditorAndMessageStandsAboveTheStatusLine) {
  TempFolder folder;
  WriteScriptFixtures(folder);
  StartTestMachine();
  ResetConfiguratorState();
  std::vector<ScreenShot> shots;
  RecordScreenAtEveryKey(&shots);
  ASSERT_EQ(RunWithKeys(RunConfigurator, Walk), 0);
  AfterKeyRead = nullptr;
  ASSERT_EQ(shots.size(), Walk.size()) << "every key was read where it was meant for";
  shots.push_back(TakeScreenShot());  // the screen the program ended on
  for (size_t k = 0; k < shots.size(); ++k) {
    const ScreenShot& shot = shots[k];
    EXPECT_LE(shot.cursorRow, 24) << "screen " << k << " waits on row " << shot.cursorRow;
    EXPECT_EQ(shot.Trimmed(25), Status) << "screen " << k << ": row 25 holds more than the status";
  }
  const ScreenShot& last = shots.back();
  EXPECT_EQ(last.Trimmed(3), "Changes saved.") << "the farewell, above row 25";
  EXPECT_EQ(last.Trimmed(4), "Thanks for using KYT! Good Luck!");
}

}  // namespace
