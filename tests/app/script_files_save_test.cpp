// SPDX-License-Identifier: MIT
// The save on quitting: the exact bytes of the five files, and what a
// failure at any single file operation leaves on the disk and in memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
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
#include "tests/support/file_sandbox.h"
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
  ASSERT_EQ(SaveScriptFiles().errorNumber, 0);
  EXPECT_FALSE(ChangesMade);
  EXPECT_EQ(folder.Read("KYT.CFG"), FileBytes(ScriptFileId::Config, {"a", "DUNGEON", "changed"}));
  EXPECT_EQ(folder.Read("KYT.SPL"), FileBytes(ScriptFileId::Spells, {"s1", "s2"}));
  EXPECT_EQ(folder.Read("KYT.PVP"), FileBytes(ScriptFileId::Pvp, pvp));
  EXPECT_EQ(folder.Read("DUNGEON.MOV"), FileBytes(ScriptFileId::Movements, {"m1"}));
  EXPECT_EQ(folder.Read("RELOG.KYT"), FileBytes(ScriptFileId::Relog, {}));
  // The set replaced is kept as NAME.old; RELOG.KYT was not there, so has none.
  EXPECT_EQ(Listing(), (Names{"DUNGEON.MOV", "DUNGEON.MOV.old", "KYT.CFG", "KYT.CFG.old", "KYT.PVP",
                              "KYT.PVP.old", "KYT.SPL", "KYT.SPL.old", "RELOG.KYT"}));
  EXPECT_EQ(folder.Read("KYT.CFG.old"), CrLfLines({"a", "DUNGEON", "c"}, 20));
  EXPECT_EQ(folder.Read("DUNGEON.MOV.old"), "m1\r\n");
}

TEST_F(ScriptSave, NothingIsWrittenWithoutChanges) {
  WriteScriptFixtures(folder);
  std::string before;
  for (const std::string& name : FixtureNames()) before += folder.Read(name);
  ConfigLines[1] = "in memory only";  // line 2 empty: a save would write ".mov"
  ASSERT_EQ(SaveScriptFiles().errorNumber, 0);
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
  ASSERT_EQ(SaveScriptFiles().errorNumber, 0);
  Names expected = FixtureNames("Name");
  for (const char* kept :
       {"KYT.CFG.old", "KYT.SPL.old", "KYT.PVP.old", "Name.MOV.old", "RELOG.KYT.old"}) {
    expected.emplace_back(kept);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Listing(), expected);
  EXPECT_EQ(folder.Read("Name.MOV").substr(0, 11), "new first\r\n");
}

TEST_F(ScriptSave, RenamedMovementFileIsCreatedAndTheOldOneStays) {
  WriteScriptFixtures(folder);
  ASSERT_EQ(RunWithKeys(LoadScriptFiles, ""), 0);
  const std::string oldMovement = folder.Read("DUNGEON.MOV");
  ConfigLines[MovementNameLine] = "Castle";
  ChangesMade = true;
  ASSERT_EQ(SaveScriptFiles().errorNumber, 0);
  EXPECT_EQ(folder.Read("DUNGEON.MOV"), oldMovement);
  EXPECT_EQ(folder.Read("Castle.mov"), oldMovement);
}

// A movement name that names no file of this folder ("/", a NUL, a
// control byte) stops the save before any file is written: the failure
// names the file with error 3, nothing on disk changes, and the changes
// stay to be saved once the name is mended.
TEST_F(ScriptSave, AMovementNameThatNamesNoFileStopsTheSaveBeforeAnyFile) {
  using namespace std::string_literals;
  WriteScriptFixtures(folder);
  fs::create_directory("sub");
  folder.Write("DUNGEON", "a file the bytes before a NUL name");
  ASSERT_EQ(RunWithKeys(LoadScriptFiles, ""), 0);
  const FolderContents before = ReadFolder(folder.Path());
  for (const std::string& name : {"sub/DUNGEON"s, "../DUNGEON"s, "DUNGEON\0"s, "DUN\x01"s}) {
    SCOPED_TRACE(EscapedFileName(ShortText(name)));
    ConfigLines[MovementNameLine] = ShortText(name);
    ConfigLines[1] = "changed";
    ChangesMade = true;
    FileFailure failure = SaveScriptFiles();
    EXPECT_EQ(failure.errorNumber, DosPathNotFound);
    EXPECT_EQ(failure.fileName, ShortText(name + ".mov"));
    EXPECT_TRUE(ChangesMade);
    EXPECT_EQ(FolderDifference(before, ReadFolder(folder.Path())), "");
  }
  ConfigLines[MovementNameLine] = "DUNGEON";
  EXPECT_EQ(SaveScriptFiles().errorNumber, 0);
  EXPECT_FALSE(ChangesMade);
  EXPECT_EQ(folder.Read("KYT.CFG").substr(0, 9), "changed\r\n");
}

// Two files whose names differ only in case stop the save with error 5 as
// the folder is at that save: its name checks share one listing, taken
// anew each time, so a twin made or removed since the last save counts.
TEST_F(ScriptSave, TwinsInCaseStopTheSaveAsTheFolderIsNow) {
  WriteScriptFixtures(folder);
  ASSERT_EQ(RunWithKeys(LoadScriptFiles, ""), 0);
  const std::string twins[] = {"", "kyt.spl", "dungeon.MOV", ""};
  for (const std::string& twin : twins) {
    SCOPED_TRACE(twin);
    if (!twin.empty()) folder.Write(twin, "a twin\r\n");
    ConfigLines[1] = ShortText(twin.empty() ? "changed" : "changed " + twin);
    ChangesMade = true;
    FileFailure failure = SaveScriptFiles();
    EXPECT_EQ(failure.errorNumber, twin.empty() ? 0 : DosAccessDenied);
    EXPECT_EQ(ChangesMade, !twin.empty());
    if (!twin.empty()) fs::remove(twin);
  }
  EXPECT_EQ(folder.Read("KYT.CFG").substr(0, 9), "changed\r\n");
}

// What the save asks about and the recovery keeps: the files another
// program changed on disk since they were read (size, time, inode; one
// created where none was), and the files whose lines differ from those
// read. A save makes both start again from what it wrote.
TEST_F(ScriptSave, FilesChangedOnDiskAndLinesChangedInMemoryAreKnown) {
  WriteScriptFixtures(folder);
  fs::remove("RELOG.KYT");
  ASSERT_EQ(RunWithKeys(LoadScriptFiles, ""), 0);
  auto changedOnDisk = [] {
    std::vector<int> found;
    for (int i = NextFileChangedOnDisk(0); i >= 0; i = NextFileChangedOnDisk(i + 1)) {
      found.push_back(i);
    }
    return found;
  };
  auto linesChanged = [] {
    std::vector<int> found;
    for (int i = 0; i < static_cast<int>(std::size(ScriptFiles)); ++i) {
      if (LinesChangedSinceRead(i)) found.push_back(i);
    }
    return found;
  };
  const int spells = 1;
  const int movements = 3;
  const int relog = 4;
  EXPECT_EQ(changedOnDisk(), std::vector<int>{});
  EXPECT_EQ(linesChanged(), std::vector<int>{});

  folder.Write("KYT.SPL", "another program's spells\r\n");
  folder.Write("RELOG.KYT", "a relog file where none was\r\n");
  EXPECT_EQ(changedOnDisk(), (std::vector<int>{spells, relog}));
  EXPECT_EQ(NextFileChangedOnDisk(relog + 1), -1);
  // The same size, only a later time.
  fs::last_write_time("DUNGEON.MOV", fs::last_write_time("DUNGEON.MOV") + std::chrono::seconds(5));
  EXPECT_EQ(changedOnDisk(), (std::vector<int>{spells, movements, relog}));

  MovementLines[2] = "edited";
  PvpLines[1] = "edited";
  EXPECT_EQ(linesChanged(), (std::vector<int>{2, movements}));
  PvpLines[1] = ShortText(FixtureLine(ScriptFileId::Pvp, 1));  // typed back as it was
  EXPECT_EQ(linesChanged(), std::vector<int>{movements});

  ChangesMade = true;
  ASSERT_EQ(SaveScriptFiles().errorNumber, 0);
  EXPECT_EQ(changedOnDisk(), std::vector<int>{});
  EXPECT_EQ(linesChanged(), std::vector<int>{});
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
    for (const auto& entry : oldBytes) fs::remove(folder.Path() / (entry.first + ".old"));
    ChangesMade = true;
    InjectFileFaults(n, errnoValue);
    FileFailure failure = SaveScriptFiles();
    RemoveFileFaults();
    std::set<std::string> renamed;
    std::set<std::string> keptAsOld;  // the replaced files, renamed to NAME.old
    for (const std::string& target : FileFaults.renamedTargets) {
      std::string name = Upper(target);
      bool old = name.size() > 4 && name.compare(name.size() - 4, 4, ".OLD") == 0;
      (old ? keptAsOld : renamed).insert(name);
    }
    completed = !FileFaults.fired;
    // The files are all new after a save that succeeded, also when only the
    // removal of what it kept on the way failed; else all old.
    bool allNew =
        folder.Read(FixtureName(ScriptFiles[0].id)) == newBytes[FixtureName(ScriptFiles[0].id)];
    if (completed) {
      EXPECT_EQ(failure.errorNumber, 0);
      EXPECT_EQ(renamed.size(), std::size(ScriptFiles));
      EXPECT_EQ(keptAsOld.size(), std::size(ScriptFiles));
    } else {
      failedKinds.insert(FileFaults.failedKind);
      SCOPED_TRACE(FileFaults.failedKind + " " + FileFaults.failedPath);
      EXPECT_EQ(failure.errorNumber, allNew ? 0 : 101);
      if (!allNew) {
        EXPECT_EQ(failure.fileName.String(), SavedNameOf(FileFaults.failedPath));
      }
    }
    // The save never ends the program; a failed one keeps the changes, to
    // be saved again, and every file put back.
    EXPECT_EQ(ChangesMade, !allNew);
    EXPECT_FALSE(failure.setLeftMixed);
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
    // A save that stood keeps the set it replaced as NAME.old, whole, or
    // says it kept none and leaves none.
    Names expected = FixtureNames();
    bool keptPrevious = allNew && !failure.keptNoPreviousSet;
    for (const auto& [name, old] : oldBytes) {
      if (!keptPrevious) continue;
      expected.push_back(name + ".old");
      EXPECT_EQ(folder.Read(name + ".old"), old) << name << ".old";
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listing, expected) << "no temporary file is left";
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
