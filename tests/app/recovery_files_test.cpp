// SPDX-License-Identifier: MIT
// Changes kept on an end the user did not choose: each changed file's
// lines in NAME.save beside it, private, never over a file that is there;
// nothing kept when the user chose the end (a quit, saving or not, or
// Ctrl-C).
#include "app/recovery_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "app/configurator_state.h"
#include "app/main_menu.h"
#include "app/script_files.h"
#include "platform/exit_codes.h"
#include "platform/program_end.h"
#include "tests/support/file_faults.h"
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

// Every end not chosen finds a name: ten in a row keep ten files, each
// one past the highest number there (so the highest is the newest), past
// gaps and past names of any case and any kind that take a number.
TEST_F(Recovery, TenEndsInARowKeepTenFilesAndTheHighestNumberIsTheNewest) {
  endingCode = ExitHangup;
  folder.Write("kyt.cfg.SAVE.4", "");
  fs::create_directory("KYT.CFG.save.6");
  fixtures = ReadFolder(folder.Path());
  for (int run = 1; run <= 10; ++run) {
    ResetConfiguratorState();
    ASSERT_EQ(RunProgram(ChangeThenEnd), ExitHangup);
    EXPECT_EQ(RecoveryLostError, 0);
  }
  Names cfg;
  for (const std::string& name : Added()) {
    if (name.rfind("KYT.CFG.save", 0) == 0) cfg.push_back(name);
  }
  EXPECT_EQ(cfg, (Names{"KYT.CFG.save.10", "KYT.CFG.save.11", "KYT.CFG.save.12", "KYT.CFG.save.13",
                        "KYT.CFG.save.14", "KYT.CFG.save.15", "KYT.CFG.save.16", "KYT.CFG.save.7",
                        "KYT.CFG.save.8", "KYT.CFG.save.9"}));
  EXPECT_EQ(folder.Read("KYT.SPL.save.10"), FileBytesOf(FileOf(ScriptFileId::Spells)));
  EXPECT_FALSE(folder.Has("KYT.SPL.save.11"));
}

TEST_F(Recovery, PastTheLastNumberTheLowestFreeOneIsTaken) {
  folder.Write("KYT.CFG.save.999999999", "");
  folder.Write("KYT.CFG.save", "");
  endingCode = ExitTerminated;
  ASSERT_EQ(RunProgram(ChangeThenEnd), ExitTerminated);
  EXPECT_TRUE(folder.Has("KYT.CFG.save.2"));
  EXPECT_EQ(RecoveryLostError, 0);
}

// A change no file could keep is said to be lost, and the program's end
// takes the error's number, not the code that says "kept".
TEST_F(Recovery, AChangeThatCannotBeKeptIsSaidToBeLostWithItsError) {
  struct Case {
    const char* what;
    int failAt;  // the write that fails; 0: the name has no room
    int errorNumber;
    const char* note;
  };
  const Case cases[] = {
      {"a full disk", 1, DosDiskWriteError,
       "kytcfg: changes not saved to KYT.CFG are lost: KYT.CFG.save could not be written: error "
       "101 (disk write error)"},
      {"no room for the name", 0, DosPathNotFound,
       "kytcfg: changes not saved to xxx are lost: no recovery file name is left for it: error 3 "
       "(path not found)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder scratch;
    std::string movement(247, 'x');
    WriteScriptFixtures(scratch, c.failAt == 0 ? movement : "DUNGEON");
    StartTestMachine();
    ResetConfiguratorState();
    endingCode = ExitHangup;
    auto changeThenEnd = [] {
      LoadScriptFiles();
      PushExitHandler(KeepUnsavedChanges);
      MovementLines[1] = "changed";
      ConfigLines[1] = "changed";
      InjectFileFaults(1, ENOSPC, "write");
      EndProgram(endingCode);
    };
    if (c.failAt == 0) {
      auto changeMovementThenEnd = [] {
        LoadScriptFiles();
        PushExitHandler(KeepUnsavedChanges);
        MovementLines[1] = "changed";
        EndProgram(endingCode);
      };
      ASSERT_EQ(RunProgram(changeMovementThenEnd), ExitHangup);
    } else {
      ASSERT_EQ(RunProgram(changeThenEnd), ExitHangup);
    }
    RemoveFileFaults();
    EXPECT_EQ(RecoveryLostError, c.errorNumber);
    ASSERT_FALSE(RecoveryNotes.empty());
    std::string note = RecoveryNotes[0];
    if (c.failAt == 0) note.replace(note.find(movement), movement.size() + 4, "xxx");
    EXPECT_EQ(note, c.note);
  }
}

TEST(RecoveryGeneration, IsReadFromTheNamesKytcfgWritesOnly) {
  struct Case {
    const char* entry;
    int generation;
  };
  const Case cases[] = {
      {"KYT.CFG.save", 1},
      {"kyt.cfg.SAVE", 1},
      {"KYT.CFG.save.2", 2},
      {"KYT.CFG.save.10", 10},
      {"KYT.CFG.save.999999999", 999'999'999},
      {"KYT.CFG.save.1", 0},
      {"KYT.CFG.save.02", 0},
      {"KYT.CFG.save.1000000000", 0},
      {"KYT.CFG.save.", 0},
      {"KYT.CFG.save.2x", 0},
      {"KYT.CFG.saved", 0},
      {"KYT.CFG", 0},
      {"XKYT.CFG.save", 0},
      {"KYT.CFG.save.-2", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RecoveryGeneration(c.entry, "KYT.CFG"), c.generation) << c.entry;
  EXPECT_EQ(RecoveryGeneration("KYT.CFG.save", ""), 0);
}

TEST(RecoveryFileName, IsNameDotSaveThenNumberedAndAlwaysAFileOfThisFolder) {
  EXPECT_EQ(RecoveryFileName("KYT.CFG", 1), ShortText("KYT.CFG.save"));
  EXPECT_EQ(RecoveryFileName("KYT.CFG", 2), ShortText("KYT.CFG.save.2"));
  EXPECT_EQ(RecoveryFileName("DUNGEON.MOV", 9), ShortText("DUNGEON.MOV.save.9"));
  EXPECT_EQ(RecoveryFileName("sub/KYT.CFG", 1), ShortText());
  EXPECT_EQ(RecoveryFileName(ShortText(std::string(250, 'x')), 1).length, 255);
  EXPECT_EQ(RecoveryFileName(ShortText(std::string(251, 'x')), 1), ShortText());  // past 255
  EXPECT_EQ(RecoveryFileName(ShortText(std::string(249, 'x')), 2), ShortText());
  EXPECT_EQ(RecoveryFileName("KYT.CFG", 12345), ShortText("KYT.CFG.save.12345"));
  EXPECT_EQ(RecoveryFileName(ShortText(std::string(244, 'x')), 12345).length, 255);
  EXPECT_EQ(RecoveryFileName(ShortText(std::string(245, 'x')), 12345), ShortText());
  EXPECT_EQ(RecoveryFileName("KYT.CFG", 0), ShortText());
  EXPECT_EQ(RecoveryFileName("KYT.CFG", MostRecoveryGenerations + 1), ShortText());
}

}  // namespace
