// SPDX-License-Identifier: MIT
// Changes kept on an end the user did not choose: each changed file's
// lines in NAME.save beside it, private, never over a file that is there;
// nothing kept when the user chose the end (a quit, saving or not, or
// Ctrl-C).
#include "app/recovery_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/configurator_state.h"
#include "app/main_menu.h"
#include "app/script_files.h"
#include "platform/exit_codes.h"
#include "platform/program_end.h"
#include "tests/support/file_sandbox.h"
#include "tests/support/script_fixtures.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class Recovery : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTestMachine();
    ResetConfiguratorState();
    WriteScriptFixtures(folder);
    fixtures = ReadFolder(folder.Path());
  }
  // The files the run added to the fixture folder, by name.
  Names Added() const {
    Names names;
    for (const auto& [name, bytes] : ReadFolder(folder.Path())) {
      if (fixtures.count(name) == 0) names.push_back(name);
    }
    return names;
  }
  static mode_t ModeOf(const std::string& name) {
    struct stat status {};
    lstat(name.c_str(), &status);
    return status.st_mode & 07777;
  }
  void ExpectScriptFilesUnchanged() const {
    for (const auto& [name, bytes] : fixtures) EXPECT_EQ(folder.Read(name), bytes) << name;
  }

  TempFolder folder;
  FolderContents fixtures;
};

// The program as the main program runs it, up to an end by exit code.
int endingCode = 0;
void ChangeThenEnd() {
  LoadScriptFiles();
  PushExitHandler(KeepUnsavedChanges);
  ConfigLines[1] = "changed";
  SpellLines[SpellLineCount] = "changed too";
  EndProgram(endingCode);
}

TEST_F(Recovery, AnEndNotChosenKeepsEachChangedFileAndCtrlCKeepsNothing) {
  struct Case {
    const char* what;
    int exitCode;
    bool kept;
  };
  const Case cases[] = {
      {"SIGTERM", ExitTerminated, true},
      {"the terminal went away", ExitHangup, true},
      {"the time limit", ExitDone, true},
      {"Ctrl-C", ExitCtrlBreak, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"KYT.CFG.save", "KYT.SPL.save"}) fs::remove(name);
    ResetConfiguratorState();
    endingCode = c.exitCode;
    ASSERT_EQ(RunProgram(ChangeThenEnd), c.exitCode);
    ExpectScriptFilesUnchanged();
    if (!c.kept) {
      EXPECT_EQ(Added(), Names{});
      EXPECT_TRUE(RecoveryNotes.empty());
      continue;
    }
    ASSERT_EQ(Added(), (Names{"KYT.CFG.save", "KYT.SPL.save"}));
    EXPECT_EQ(folder.Read("KYT.CFG.save"), FileBytesOf(FileOf(ScriptFileId::Config)));
    EXPECT_EQ(folder.Read("KYT.CFG.save").substr(0, 9), "changed\r\n");
    EXPECT_EQ(folder.Read("KYT.SPL.save"), FileBytesOf(FileOf(ScriptFileId::Spells)));
    EXPECT_EQ(ModeOf("KYT.CFG.save"), 0600u);
    EXPECT_EQ(RecoveryNotes, (std::vector<std::string>{
                                 "kytcfg: changes not saved to KYT.CFG are kept in KYT.CFG.save",
                                 "kytcfg: changes not saved to KYT.SPL are kept in KYT.SPL.save"}));
  }
}

// A recovery file of an earlier run is never replaced: the next free name
// is taken. The movement file's stands beside it in its case on disk.
TEST_F(Recovery, AnEarlierRecoveryFileStaysAndTheNextNameIsTaken) {
  folder.Write("KYT.CFG.save", "earlier");
  folder.Write("kyt.cfg.save.2", "earlier 2");
  folder.Write("DUNGEON.MOV", FileBytes(ScriptFileId::Movements, {"MOV 1"}));
  fixtures = ReadFolder(folder.Path());
  endingCode = ExitTerminated;
  auto changeCfgAndMovements = [] {
    LoadScriptFiles();
    PushExitHandler(KeepUnsavedChanges);
    ConfigLines[3] = "changed";
    MovementLines[1] = "changed";
    EndProgram(endingCode);
  };
  ASSERT_EQ(RunProgram(changeCfgAndMovements), ExitTerminated);
  EXPECT_EQ(folder.Read("KYT.CFG.save"), "earlier");
  EXPECT_EQ(folder.Read("kyt.cfg.save.2"), "earlier 2");
  EXPECT_EQ(Added(), (Names{"DUNGEON.MOV.save", "KYT.CFG.save.3"}));
  EXPECT_EQ(folder.Read("KYT.CFG.save.3"), FileBytesOf(FileOf(ScriptFileId::Config)));
  EXPECT_EQ(folder.Read("DUNGEON.MOV.save"), FileBytesOf(FileOf(ScriptFileId::Movements)));
}

// The whole program: an idle limit at the menu after a change keeps it;
// so does one at the prompt of a failed save. A quit keeps nothing, with
// saving on, off, or after a failed save.
TEST_F(Recovery, TheWholeProgramKeepsOnlyWhatAnEndNotChosenWouldLose) {
  struct Case {
    const char* what;
    std::string keys;
    int exitCode;
    Names added;
  };
  const Case cases[] = {
      {"time out at the menu", "\r1Anew\rQ", 0, {"KYT.CFG.save"}},
      {"time out in a field editor",
       "\r4"
       "1new\r"
       "1",
       0,
       {"KYT.PVP.save"}},
      {"time out at a failed save", "\r1BCA\x02VE\rQ0", 0, {"KYT.CFG.save"}},
      {"quit with saving off", "\r1Anew\rQ60", 0, {}},
      {"quit after a failed save", "\r1BCA\x02VE\rQ0Q", 3, {}},
      {"quit with nothing changed", "\r0", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder scratch;
    WriteScriptFixtures(scratch);
    StartTestMachine();
    ResetConfiguratorState();
    ASSERT_EQ(RunWithKeys(RunConfigurator, c.keys), c.exitCode);
    Names added;
    for (const auto& entry : fs::directory_iterator(scratch.Path())) {
      std::string name = entry.path().filename().string();
      if (name.size() > 5 && name.compare(name.size() - 5, 5, ".save") == 0) added.push_back(name);
    }
    EXPECT_EQ(added, c.added);
    for (const std::string& name : c.added) EXPECT_EQ(ModeOf(name), 0600u) << name;
  }
}

TEST(RecoveryFileName, IsNameDotSaveThenNumberedAndAlwaysAFileOfThisFolder) {
  EXPECT_EQ(RecoveryFileName("KYT.CFG", 1), ShortText("KYT.CFG.save"));
  EXPECT_EQ(RecoveryFileName("KYT.CFG", 2), ShortText("KYT.CFG.save.2"));
  EXPECT_EQ(RecoveryFileName("DUNGEON.MOV", 9), ShortText("DUNGEON.MOV.save.9"));
  EXPECT_EQ(RecoveryFileName("sub/KYT.CFG", 1), ShortText());
  EXPECT_EQ(RecoveryFileName(ShortText(std::string(250, 'x')), 1).length, 255);
  EXPECT_EQ(RecoveryFileName(ShortText(std::string(251, 'x')), 1), ShortText());  // past 255
  EXPECT_EQ(RecoveryFileName(ShortText(std::string(249, 'x')), 2), ShortText());
}

}  // namespace
