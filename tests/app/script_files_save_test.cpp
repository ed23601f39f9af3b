// SPDX-License-Identifier: MIT
// The save on quitting: the exact bytes of the five files, and what a
// failure at any single file operation leaves on the disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/configurator_state.h"
#include "app/script_files.h"
#include "platform/file_services.h"
#include "platform/program_end.h"
#include "tests/support/file_faults.h"
#include "tests/support/script_fixtures.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class ScriptSave : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTestMachine();
    ResetConfiguratorState();
  }
  void TearDown() override { RemoveFileFaults(); }

  Names Listing() const {
    Names names;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder folder;
};

TEST_F(ScriptSave, EachFileGetsExactlyItsLinesWithCrLf) {
  folder.Write("KYT.CFG", CrLfLines({"a", "DUNGEON", "c"}, 20));  // 20 lines
  folder.Write("KYT.SPL", std::string("s1\ns2") + "\x1a" + "after the end\r\n");
  Names pvp;  // more lines than the file holds
  for (int i = 1; i <= PvpLineCount + 3; ++i) pvp.push_back("p" + std::to_string(i));
  folder.Write("KYT.PVP", CrLfLines(pvp, pvp.size()));
  folder.Write("DUNGEON.MOV", "m1\r\n");
  ASSERT_EQ(RunWithKeys(LoadScriptFiles, ""), 0);  // no RELOG.KYT
  ConfigLines[3] = "changed";
  ChangesMade = true;
  ASSERT_EQ(RunProgram(SaveScriptFiles), 0);
  EXPECT_FALSE(ChangesMade);
  EXPECT_EQ(folder.Read("KYT.CFG"), FileBytes(ScriptFileId::Config, {"a", "DUNGEON", "changed"}));
  EXPECT_EQ(folder.Read("KYT.SPL"), FileBytes(ScriptFileId::Spells, {"s1", "s2"}));
  EXPECT_EQ(folder.Read("KYT.PVP"), FileBytes(ScriptFileId::Pvp, pvp));
  EXPECT_EQ(folder.Read("DUNGEON.MOV"), FileBytes(ScriptFileId::Movements, {"m1"}));
  EXPECT_EQ(folder.Read("RELOG.KYT"), FileBytes(ScriptFileId::Relog, {}));
  EXPECT_EQ(Listing(), (Names{"DUNGEON.MOV", "KYT.CFG", "KYT.PVP", "KYT.SPL", "RELOG.KYT"}));
}

TEST_F(ScriptSave, NothingIsWrittenWithoutChanges) {
  WriteScriptFixtures(folder);
  std::string before;
  for (const std::string& name : FixtureNames()) before += folder.Read(name);
  ConfigLines[1] = "in memory only";  // line 2 empty: a save would write ".mov"
  ASSERT_EQ(RunProgram(SaveScriptFiles), 0);
  std::string after;
  for (const std::string& name : FixtureNames()) after += folder.Read(name);
  EXPECT_TRUE(after == before);
  EXPECT_EQ(Listing(), FixtureNames());
}

TEST_F(ScriptSave, MovementFileInAnotherCaseIsReplacedNotDoubled) {
  WriteScriptFixtures(folder, "Name");  // writes Name.MOV
  ASSERT_EQ(RunWithKeys(LoadScriptFiles, ""), 0);
  MovementLines[1] = "new first";
  ChangesMade = true;
  ASSERT_EQ(RunProgram(SaveScriptFiles), 0);
  EXPECT_EQ(Listing(), FixtureNames("Name"));
  EXPECT_EQ(folder.Read("Name.MOV").substr(0, 11), "new first\r\n");
}

TEST_F(ScriptSave, RenamedMovementFileIsCreatedAndTheOldOneStays) {
  WriteScriptFixtures(folder);
  ASSERT_EQ(RunWithKeys(LoadScriptFiles, ""), 0);
  const std::string oldMovement = folder.Read("DUNGEON.MOV");
  ConfigLines[MovementNameLine] = "Castle";
  ChangesMade = true;
  ASSERT_EQ(RunProgram(SaveScriptFiles), 0);
  EXPECT_EQ(folder.Read("DUNGEON.MOV"), oldMovement);
  EXPECT_EQ(folder.Read("Castle.mov"), oldMovement);
}

// ---- a failure at every single file operation --------------------------

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The file of the set a call was about, from its path: a target, the
// temporary or old file ".NAME~kytcfg-..." beside it, or the folder or the
// set's journal (reported with the folder's first file).
std::string SavedNameOf(const std::string& path) {
  std::string base = fs::path(path).filename().string();
  if (base.rfind(".kytcfg-", 0) == 0) return SavedName(ScriptFiles[0].id);
  size_t mark = base.find("~kytcfg-");
  if (mark != std::string::npos) base = base.substr(1, mark - 1);
  if (base == "." || base.empty()) return SavedName(ScriptFiles[0].id);
  for (const ScriptFile& file : ScriptFiles) {
    if (Upper(SavedName(file.id)) == Upper(base)) return SavedName(file.id);
  }
  return "(" + path + ")";
}

// Fills a file's table with "new " and its fixture lines (the movement
// name kept) and returns the bytes a save writes.
std::string SetNewLines(const ScriptFile& file) {
  std::vector<std::string> texts;
  for (int i = 1; i <= file.count; ++i) texts.push_back("new " + FixtureLine(file.id, i));
  if (file.id == ScriptFileId::Config) texts[MovementNameLine - 1] = "DUNGEON";
  for (int i = 1; i <= file.count; ++i) file.lines[i] = ShortText(texts[i - 1]);
  return FileBytes(file.id, texts);
}

void FailEveryOperationInTurn(const TempFolder& folder, int errnoValue) {
  WriteScriptFixtures(folder);
  std::map<std::string, std::string> oldBytes;
  std::map<std::string, std::string> newBytes;
  for (const ScriptFile& file : ScriptFiles) {
    oldBytes[FixtureName(file.id)] = folder.Read(FixtureName(file.id));
    newBytes[FixtureName(file.id)] = SetNewLines(file);
  }
  std::set<std::string> failedKinds;
  bool completed = false;
  for (int n = 1; n <= 500 && !completed; ++n) {
    SCOPED_TRACE("operation " + std::to_string(n));
    WriteScriptFixtures(folder);
    ChangesMade = true;
    InjectFileFaults(n, errnoValue);
    int exitCode = RunProgram(SaveScriptFiles);
    RemoveFileFaults();
    EXPECT_FALSE(ChangesMade);
    std::set<std::string> renamed;
    for (const std::string& target : FileFaults.renamedTargets) renamed.insert(Upper(target));
    completed = !FileFaults.fired;
    // The files are all new after a save that succeeded, also when only the
    // removal of what it kept on the way failed; else all old.
    bool allNew =
        folder.Read(FixtureName(ScriptFiles[0].id)) == newBytes[FixtureName(ScriptFiles[0].id)];
    if (completed) {
      EXPECT_EQ(exitCode, 0);
      EXPECT_EQ(renamed.size(), std::size(ScriptFiles));
    } else {
      failedKinds.insert(FileFaults.failedKind);
      SCOPED_TRACE(FileFaults.failedKind + " " + FileFaults.failedPath);
      EXPECT_EQ(exitCode, allNew ? 0 : 101);
      EXPECT_EQ(RunErrorNumber, allNew ? 0 : 101);
      if (!allNew) {
        EXPECT_EQ(RunErrorFile.String(), SavedNameOf(FileFaults.failedPath));
      }
    }
    for (const auto& [name, old] : oldBytes) {
      EXPECT_TRUE(folder.Read(name) == (allNew ? newBytes[name] : old)) << name;
    }
    // What a cleanup that failed left goes at the next start.
    InjectFileFaults(0, 0);
    FileFaults.goneProcess = getpid();
    RepairInterruptedSave();
    RemoveFileFaults();
    Names listing;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
      listing.push_back(entry.path().filename().string());
    }
    std::sort(listing.begin(), listing.end());
    EXPECT_EQ(listing, FixtureNames()) << "no temporary file is left";
  }
  EXPECT_TRUE(completed);
  for (const char* kind : {"lstat", "access", "open", "fchown", "fchmod", "write", "fsync", "close",
                           "rename", "link", "llistxattr"}) {
    EXPECT_EQ(failedKinds.count(kind), 1u) << kind << " never failed";
  }
}

TEST_F(ScriptSave, DiskFullAtAnyOperationLeavesOldOrNewFilesOnly) {
  FailEveryOperationInTurn(folder, ENOSPC);
}

TEST_F(ScriptSave, InputOutputErrorAtAnyOperationLeavesOldOrNewFilesOnly) {
  FailEveryOperationInTurn(folder, EIO);
}

}  // namespace
