// SPDX-License-Identifier: MIT
// The save on quitting when it cannot simply be done: a save that fails
// asks on rows 21 to 24 of the main menu and loses no edit; a file another
// program changed since it was read is overwritten only when the user says
// so. Driven by scripted keys on fixture files, with faults injected into
// the file calls and another program's writes made between two keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/configurator_state.h"
#include "app/main_menu.h"
#include "app/script_files.h"
#include "platform/file_services.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"
#include "tests/support/file_faults.h"
#include "tests/support/file_sandbox.h"
#include "tests/support/script_fixtures.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;

const std::string Status =
    "  Visit the KYT homepage at www.example.org/kyt for information and updates!";
const std::string FailedChoices = "(R) Try again   (M) Back to the menu   (Q) Quit without saving";
const std::string ChangedChoices = "(O) Overwrite it   (M) Back to the menu";
const std::string ChangedSecond = "Saving now would replace what another program wrote there.";

// Runs at the read of key number `at` (0-based), before the program acts
// on it: another program's write, say.
std::map<int, std::function<void()>> atKey;
std::vector<ScreenShot>* shotsTaken = nullptr;
int keysRead = 0;
void AtEveryKey() {
  shotsTaken->push_back(TakeScreenShot());
  auto action = atKey.find(keysRead++);
  if (action != atKey.end()) action->second();
}

class SaveOnQuit : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTestMachine();
    ResetConfiguratorState();
    WriteScriptFixtures(folder);
    fixtures = ReadFolder(folder.Path());
    atKey.clear();
    keysRead = 0;
    shotsTaken = &shots;
    AfterKeyRead = AtEveryKey;
  }
  void TearDown() override { RemoveFileFaults(); }
  int Run(std::string_view keys) { return RunWithKeys(RunConfigurator, keys); }
  // Every write fails with ENOSPC, on every try, until a test lifts it.
  static void FailEveryWrite() {
    InjectFileFaults(1, ENOSPC, "write");
    FileFaults.beforeCall = [](const std::string& kind) {
      if (kind == "write") FileFaults.failAt = FileFaults.calls + 1;
    };
  }
  // The shot that waited for the key after `keys` had been read.
  const ScreenShot& AfterKeys(std::string_view keys) const { return shots.at(keys.size()); }

  TempFolder folder;
  FolderContents fixtures;
  std::vector<ScreenShot> shots;
};

const std::string Change = "\r1Anew\rQ";  // field A of KYT.CFG, back at the menu

// The prompt stands on rows 21 to 24 under the whole main menu, which is
// as it was when 0 was pressed; the status line stays.
void ExpectPromptUnderTheMenu(const ScreenShot& prompt, const ScreenShot& menu,
                              const std::vector<std::string>& rows) {
  for (int row = 1; row <= 19; ++row) EXPECT_EQ(prompt.Row(row), menu.Row(row)) << row;
  EXPECT_EQ(prompt.Trimmed(20), "Your Option: 0");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(prompt.Trimmed(21 + i), rows[i]) << 21 + i;
  EXPECT_EQ(prompt.Trimmed(25), Status);
  EXPECT_TRUE(prompt.cursorVisible);
  EXPECT_EQ(prompt.cursorRow, 24);
  EXPECT_EQ(prompt.cursorColumn, 14);
}

TEST_F(SaveOnQuit, AFailedSaveAsksOnRows21To24AndATryAgainSaves) {
  InjectFileFaults(1, ENOSPC, "write");  // the first write only
  const std::string keys = Change + "0" + "x" + "R";
  ASSERT_EQ(Run(keys), 0);
  const std::vector<std::string> rows = {"Not saved: KYT.CFG",
                                         "DOS error 101 (disk write error). No file was changed.",
                                         FailedChoices, "Your Option:"};
  ExpectPromptUnderTheMenu(AfterKeys(Change + "0"), AfterKeys(Change), rows);
  // A key the prompt does not list draws it again.
  ExpectPromptUnderTheMenu(AfterKeys(Change + "0x"), AfterKeys(Change), rows);
  const ScreenShot& prompt = AfterKeys(Change + "0");
  EXPECT_EQ(prompt.Attribute(1, 21), 0x0C);   // "Not saved:" in light red
  EXPECT_EQ(prompt.Attribute(12, 21), 0x0F);  // the name in white
  EXPECT_EQ(prompt.Attribute(2, 23), 0x0D);   // the key in light magenta
  EXPECT_EQ(TrimmedRow(3), "Changes saved.");
  EXPECT_EQ(TrimmedRow(4), "Thanks for using KYT! Good Luck!");
  EXPECT_EQ(folder.Read("KYT.CFG").substr(0, 5), "new\r\n");
}

TEST_F(SaveOnQuit, QuitWithoutSavingEndsWithTheErrorNumberAndChangesNothing) {
  FailEveryWrite();
  ASSERT_EQ(Run(Change + "0RrQ"), 101);  // two tries more, then Q
  EXPECT_EQ(RunErrorNumber, 101);
  EXPECT_EQ(RunErrorFile, ShortText("KYT.CFG"));
  EXPECT_EQ(RunErrorReport(), "kytcfg: run-time error 101 (disk write error) on KYT.CFG");
  EXPECT_EQ(ScreenDump(), DumpOfRows({{1, std::string(19, ' ') + "Kytheran #063 Configurator"},
                                      {3, "Thanks for using KYT! Good Luck!"},
                                      {25, Status}}));
  RemoveFileFaults();
  EXPECT_EQ(FolderDifference(fixtures, ReadFolder(folder.Path())), "");  // nor a recovery file
}

TEST_F(SaveOnQuit, BackToTheMenuKeepsEveryChangeAndTheToggle) {
  FailEveryWrite();
  // M, then Esc: back both times, the change still to be saved; then 6
  // turns saving off and 0 quits without a word.
  const std::string keys = Change + "0M" + "0\x1b" + "60";
  ASSERT_EQ(Run(keys), 0);
  const std::string onExit = "(6) Save Changes            (  ON EXIT   )";
  EXPECT_EQ(AfterKeys(Change + "0M").Trimmed(14), onExit);
  EXPECT_EQ(AfterKeys(Change + "0M").Trimmed(21), "");
  EXPECT_EQ(AfterKeys(Change + "0M0").Trimmed(21), "Not saved: KYT.CFG");
  EXPECT_EQ(AfterKeys(Change + "0M0\x1b").Trimmed(14), onExit);
  EXPECT_EQ(AfterKeys(Change + "0M0\x1b"
                               "6")
                .Trimmed(14),
            "(6) Save Changes            (  DISCARD   )");
  EXPECT_EQ(TrimmedRow(3), "Thanks for using KYT! Good Luck!");
  RemoveFileFaults();
  EXPECT_EQ(FolderDifference(fixtures, ReadFolder(folder.Path())), "");
}

// A rename fails, and so does every rename that would put the files back:
// the set may be mixed until the next start, so no second save is tried
// in this run. The prompt says so and takes Q alone; the changes are kept
// in recovery files, and the next start puts the set back as it was, as
// the prompt said.
TEST_F(SaveOnQuit, ASetLeftMixedOffersOnlyQuitAndKeepsTheChanges) {
  InjectFileFaults(2, EIO, "rename");
  FileFaults.beforeCall = [](const std::string& kind) {
    if (FileFaults.fired && kind == "rename") FileFaults.failAt = FileFaults.calls + 1;
  };
  ASSERT_EQ(Run(Change + "0" + "RM\x1b" + "Q"), 101);
  RemoveFileFaults();
  const ScreenShot& prompt = AfterKeys(Change + "0");
  EXPECT_EQ(prompt.Trimmed(21), "Not saved: KYT.SPL");
  EXPECT_EQ(prompt.Trimmed(22),
            "DOS error 101 (disk write error). The next start puts every file back.");
  EXPECT_EQ(prompt.Trimmed(23), "(Q) Quit");
  EXPECT_EQ(AfterKeys(Change + "0RM\x1b").Trimmed(23), "(Q) Quit");  // nothing else leaves
  EXPECT_EQ(RunErrorNumber, 101);
  EXPECT_EQ(folder.Read("KYT.CFG.save").substr(0, 5), "new\r\n");
  // The next start: this process no longer runs.
  InjectFileFaults(0, 0);
  FileFaults.goneProcess = getpid();
  RepairReport repair = RepairInterruptedSave();
  RemoveFileFaults();
  EXPECT_EQ(repair.errorNumber, 0);
  FolderContents after = ReadFolder(folder.Path());
  after.erase("KYT.CFG.save");
  EXPECT_EQ(FolderDifference(fixtures, after), "");
}

// A name typed into field B that names no file here: the save stops
// before any file, says so with the name escaped, and field B can be
// mended from the menu.
TEST_F(SaveOnQuit, AMovementNameThatNamesNoFileCanBeMendedAndSaved) {
  const std::string keys = "\r1BCA\x02VE\rQ0"
                           "M"
                           "1BCAVE\rQ0";
  ASSERT_EQ(Run(keys), 0);
  EXPECT_EQ(AfterKeys("\r1BCA\x02VE\rQ").Trimmed(8), "(2) Edit Movements          (CA\\x02VE.MOV)");
  const ScreenShot& prompt = AfterKeys("\r1BCA\x02VE\rQ0");
  EXPECT_EQ(prompt.Trimmed(21), "Not saved: CA\\x02VE.mov");
  EXPECT_EQ(prompt.Trimmed(22), "DOS error 3 (path not found). No file was changed.");
  EXPECT_EQ(TrimmedRow(3), "Changes saved.");
  EXPECT_EQ(folder.Read("CAVE.mov"), FileBytes(ScriptFileId::Movements, {}));
  EXPECT_FALSE(fs::exists("CA\x02VE.mov"));
}

// Another program writes KYT.SPL while the menu waits for the quit.
TEST_F(SaveOnQuit, AFileChangedOnDiskIsOverwrittenOnlyWhenTheUserSaysSo) {
  const std::string theirs = "their spells\r\n";
  atKey[static_cast<int>(Change.size())] = [&] { folder.Write("KYT.SPL", theirs); };
  const std::string keys = Change + "0" + "M" + "0" + "O";
  ASSERT_EQ(Run(keys), 0);
  ExpectPromptUnderTheMenu(AfterKeys(Change + "0"), AfterKeys(Change),
                           {"KYT.SPL was changed on disk since it was read.", ChangedSecond,
                            ChangedChoices, "Your Option:"});
  EXPECT_EQ(AfterKeys(Change + "0M").Trimmed(21), "");  // back at the menu
  EXPECT_EQ(AfterKeys(Change + "0M0").Trimmed(21),
            "KYT.SPL was changed on disk since it was read.");
  EXPECT_EQ(TrimmedRow(3), "Changes saved.");
  EXPECT_EQ(folder.Read("KYT.SPL"), fixtures.at("KYT.SPL"));
  EXPECT_EQ(folder.Read("KYT.CFG").substr(0, 5), "new\r\n");
}

TEST_F(SaveOnQuit, BackAtTheMenuTheUserMayQuitWithoutSaving) {
  const std::string theirs = "their spells\r\n";
  atKey[static_cast<int>(Change.size())] = [&] { folder.Write("KYT.SPL", theirs); };
  ASSERT_EQ(Run(Change + "0" + "\x1b" + "6" + "0"), 0);
  EXPECT_EQ(TrimmedRow(3), "Thanks for using KYT! Good Luck!");
  EXPECT_EQ(folder.Read("KYT.SPL"), theirs);
  EXPECT_EQ(folder.Read("KYT.CFG"), fixtures.at("KYT.CFG"));
}

// Two files changed: each is asked about, in the order of saving; going
// back at the second writes neither.
TEST_F(SaveOnQuit, EachChangedFileIsAskedAbout) {
  atKey[static_cast<int>(Change.size())] = [&] {
    folder.Write("KYT.PVP", "their pvp\r\n");
    fs::remove("RELOG.KYT");
  };
  ASSERT_EQ(Run(Change + "0" + "O" + "M" + "60"), 0);
  EXPECT_EQ(AfterKeys(Change + "0").Trimmed(21), "KYT.PVP was changed on disk since it was read.");
  EXPECT_EQ(AfterKeys(Change + "0O").Trimmed(21),
            "RELOG.KYT was changed on disk since it was read.");
  EXPECT_EQ(folder.Read("KYT.PVP"), "their pvp\r\n");
  EXPECT_FALSE(fs::exists("RELOG.KYT"));
  EXPECT_EQ(folder.Read("KYT.CFG"), fixtures.at("KYT.CFG"));
}

}  // namespace
