// SPDX-License-Identifier: MIT
// The save on quitting: the exact bytes of the five files, and what a
// failure at any single file operation leaves on the disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/script_files.h"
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
    ClearScriptTables();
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

const Names FixtureNames = {"DUNGEON.MOV", "KYT.CFG", "KYT.HLP", "KYT.PVP", "KYT.SPL", "RELOG.KYT"};

TEST_F(ScriptSave, EachFileGetsExactlyItsLinesWithCrLf) {
  folder.Write("KYT.CFG", CrLfLines({"a", "DUNGEON", "c"}, 20));  // 20 lines
  folder.Write("KYT.SPL", std::string("s1\ns2") + "\x1a" + "after the end\r\n");
  folder.Write("KYT.PVP", CrLfLines({"p1", "p2", "p3", "p4", "p5"}, 5));
  folder.Write("DUNGEON.MOV", "m1\r\n");
  ASSERT_EQ(RunWithKeys(LoadScriptFiles, ""), 0);  // no RELOG.KYT
  ConfigLines[3] = "changed";
  ChangesMade = true;
  ASSERT_EQ(RunProgram(SaveScriptFiles), 0);
  EXPECT_FALSE(ChangesMade);
  EXPECT_EQ(folder.Read("KYT.CFG"), CrLfLines({"a", "DUNGEON", "changed"}, 28));
  EXPECT_EQ(folder.Read("KYT.SPL"), CrLfLines({"s1", "s2"}, 15));
  EXPECT_EQ(folder.Read("KYT.PVP"), "p1\r\np2\r\n");
  EXPECT_EQ(folder.Read("DUNGEON.MOV"), CrLfLines({"m1"}, 9));
  EXPECT_EQ(folder.Read("RELOG.KYT"), CrLfLines({}, 50));
  EXPECT_EQ(Listing(), (Names{"DUNGEON.MOV", "KYT.CFG", "KYT.PVP", "KYT.SPL", "RELOG.KYT"}));
}

TEST_F(ScriptSave, NothingIsWrittenWithoutChanges) {
  WriteScriptFixtures(folder);
  std::string before;
  for (const std::string& name : FixtureNames) before += folder.Read(name);
  ConfigLines[1] = "in memory only";  // line 2 empty: a save would write ".mov"
  ASSERT_EQ(RunProgram(SaveScriptFiles), 0);
  std::string after;
  for (const std::string& name : FixtureNames) after += folder.Read(name);
  EXPECT_TRUE(after == before);
  EXPECT_EQ(Listing(), FixtureNames);
}

TEST_F(ScriptSave, MovementFileInAnotherCaseIsReplacedNotDoubled) {
  WriteScriptFixtures(folder, "Name");  // writes Name.MOV
  ASSERT_EQ(RunWithKeys(LoadScriptFiles, ""), 0);
  MovementLines[1] = "new first";
  ChangesMade = true;
  ASSERT_EQ(RunProgram(SaveScriptFiles), 0);
  EXPECT_EQ(Listing(),
            (Names{"KYT.CFG", "KYT.HLP", "KYT.PVP", "KYT.SPL", "Name.MOV", "RELOG.KYT"}));
  EXPECT_EQ(folder.Read("Name.MOV").substr(0, 11), "new first\r\n");
}

TEST_F(ScriptSave, RenamedMovementFileIsCreatedAndTheOldOneStays) {
  WriteScriptFixtures(folder);
  ASSERT_EQ(RunWithKeys(LoadScriptFiles, ""), 0);
  const std::string oldMovement = folder.Read("DUNGEON.MOV");
  ConfigLines[2] = "Castle";
  ChangesMade = true;
  ASSERT_EQ(RunProgram(SaveScriptFiles), 0);
  EXPECT_EQ(folder.Read("DUNGEON.MOV"), oldMovement);
  EXPECT_EQ(folder.Read("Castle.mov"), oldMovement);
}

// ---- a failure at every single file operation --------------------------

const char* const SavedNames[] = {"KYT.CFG", "KYT.SPL", "KYT.PVP", "DUNGEON.mov", "RELOG.KYT"};
const char* const DiskNames[] = {"KYT.CFG", "KYT.SPL", "KYT.PVP", "DUNGEON.MOV", "RELOG.KYT"};

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The file of the set a call was about, from its path: a target, the
// temporary ".NAME~kytcfg-..." beside it, or the folder (flushed last,
// reported with the folder's first file).
std::string SavedNameOf(const std::string& path) {
  std::string base = fs::path(path).filename().string();
  size_t mark = base.find("~kytcfg-");
  if (mark != std::string::npos) base = base.substr(1, mark - 1);
  if (base == "." || base.empty()) return SavedNames[0];
  for (const char* name : SavedNames) {
    if (Upper(name) == Upper(base)) return name;
  }
  return "(" + path + ")";
}

// Fills a table with "new <prefix> n" and returns the bytes a save writes.
std::string SetNewLines(ScriptLine* lines, int count, const std::string& prefix) {
  std::vector<std::string> texts;
  for (int i = 1; i <= count; ++i) {
    lines[i] = ShortText("new " + prefix + " " + std::to_string(i));
    texts.push_back(lines[i].String());
  }
  return CrLfLines(texts, count);
}

void FailEveryOperationInTurn(const TempFolder& folder, int errnoValue) {
  WriteScriptFixtures(folder);
  std::string oldBytes[5];
  for (int f = 0; f < 5; ++f) oldBytes[f] = folder.Read(DiskNames[f]);
  std::string newBytes[5] = {SetNewLines(ConfigLines, 28, "CFG"),
                             SetNewLines(SpellLines, 15, "SPL"), SetNewLines(PvpLines, 2, "PVP"),
                             SetNewLines(MovementLines, 9, "MOV"),
                             SetNewLines(RelogLines, 50, "RELOG")};
  ConfigLines[2] = "DUNGEON";
  newBytes[0].replace(newBytes[0].find("new CFG 2\r"), 9, "DUNGEON");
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
    Names listing;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
      listing.push_back(entry.path().filename().string());
    }
    std::sort(listing.begin(), listing.end());
    EXPECT_EQ(listing, FixtureNames) << "no temporary file is left";

    std::set<std::string> renamed;
    for (const std::string& target : FileFaults.renamedTargets) renamed.insert(Upper(target));
    completed = !FileFaults.fired;
    if (completed) {
      EXPECT_EQ(exitCode, 0);
      EXPECT_EQ(renamed.size(), 5u);
    } else {
      failedKinds.insert(FileFaults.failedKind);
      SCOPED_TRACE(FileFaults.failedKind + " " + FileFaults.failedPath);
      EXPECT_EQ(exitCode, 101);
      EXPECT_EQ(RunErrorNumber, 101);
      EXPECT_EQ(RunErrorFile.String(), SavedNameOf(FileFaults.failedPath));
    }
    // Before the renames every file is old; past them, exactly the renamed ones are new.
    for (int f = 0; f < 5; ++f) {
      bool isNew = renamed.count(Upper(DiskNames[f])) > 0;
      std::string bytes = folder.Read(DiskNames[f]);
      EXPECT_TRUE(bytes == (isNew ? newBytes[f] : oldBytes[f])) << DiskNames[f];
    }
  }
  EXPECT_TRUE(completed);
  for (const char* kind :
       {"lstat", "access", "open", "fchown", "fchmod", "write", "fsync", "close", "rename"}) {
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
