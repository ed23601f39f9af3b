// SPDX-License-Identifier: MIT
// The save of a set of five files on a real disk when a call fails or the
// process dies at any point: the five files end all old or all new, and
// after the repair of the next start no temporary, old file or journal is
// left. The set holds a file renamed over, a file with a second hard link
// (written in place), a file reached through a symbolic link and a new one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/file_services.h"
#include "platform/file_temps.h"
#include "tests/support/file_faults.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

const char* const Targets[] = {"KYT.CFG", "KYT.SPL", "store/pvp.txt", "DUNGEON.MOV", "RELOG.KYT"};
const Names Original = {"KYT.CFG", "KYT.PVP", "KYT.SPL", "SPL.LINK", "store", "store/pvp.txt"};

Names Listing() {
  Names names;
  for (const auto& entry : fs::recursive_directory_iterator(".")) {
    names.push_back(entry.path().lexically_relative(".").string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class FileSetSafety : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { RemoveFileFaults(); }

  // KYT.SPL has a second name, KYT.PVP is a link into store/, the movement
  // file and RELOG.KYT do not exist yet.
  void Reset() {
    fs::remove_all("store");
    for (const char* name :
         {"KYT.CFG", "KYT.SPL", "SPL.LINK", "KYT.PVP", "DUNGEON.MOV", "RELOG.KYT"}) {
      fs::remove(name);
      fs::remove(std::string(name) + ".old");
    }
    fs::create_directory("store");
    folder.Write("KYT.CFG", "old cfg\r\n");
    folder.Write("KYT.SPL", "old spl\r\n");
    EXPECT_EQ(link("KYT.SPL", "SPL.LINK"), 0);
    folder.Write("store/pvp.txt", "old pvp\r\n");
    EXPECT_EQ(symlink("store/pvp.txt", "KYT.PVP"), 0);
  }

  FileFailure Save(bool keepPrevious = false) const {
    const FileContent files[] = {{"KYT.CFG", news[0]},
                                 {"KYT.SPL", news[1]},
                                 {"KYT.PVP", news[2]},
                                 {"DUNGEON.MOV", news[3]},
                                 {"RELOG.KYT", news[4]}};
    return SaveFileSet(files, 5, keepPrevious);
  }

  // The NAME.old set an earlier save kept: "older" bytes for every file.
  void PlantOlderSet() const {
    for (const char* target : Targets) folder.Write(std::string(target) + ".old", "older\r\n");
  }
  // "older" (the planted set, untouched), "old" (the set the save replaced:
  // the three files that were there, and no NAME.old of the two it made),
  // "none", or "mixed" with what each holds.
  std::string OldSetState() const {
    const std::string olds[] = {"old cfg\r\n", "old spl\r\n", "old pvp\r\n", "", ""};
    int older = 0;
    int old = 0;
    int none = 0;
    std::string each;
    for (int f = 0; f < 5; ++f) {
      std::string name = std::string(Targets[f]) + ".old";
      bool there = folder.Has(name);
      std::string bytes = there ? folder.Read(name) : "";
      older += there && bytes == "older\r\n" ? 1 : 0;
      old += (olds[f].empty() ? !there : there && bytes == olds[f]) ? 1 : 0;
      none += there ? 0 : 1;
      each += " " + name + "=" + (there ? bytes.substr(0, bytes.size() - 2) : "-");
    }
    if (older == 5) return "older";
    if (old == 5) return "old";
    if (none == 5) return "none";
    return "mixed:" + each;
  }

  // "old", "new", or "mixed" with what each file holds.
  std::string State() const {
    const std::string olds[] = {"old cfg\r\n", "old spl\r\n", "old pvp\r\n", "", ""};
    int oldCount = 0;
    int newCount = 0;
    std::string each;
    for (int f = 0; f < 5; ++f) {
      std::string bytes = folder.Has(Targets[f]) ? folder.Read(Targets[f]) : "";
      oldCount += bytes == olds[f] ? 1 : 0;
      newCount += bytes == news[f] ? 1 : 0;
      each += std::string(" ") + Targets[f] + "=" + (bytes == news[f] ? "new" : "old");
    }
    if (oldCount == 5) return "old";
    if (newCount == 5) return "new";
    return "mixed:" + each;
  }

  // The next start: the process of the save no longer runs.
  static RepairReport RepairAsNextStart() {
    InjectFileFaults(0, 0);
    FileFaults.goneProcess = getpid();
    RepairReport report = RepairInterruptedSave();
    RemoveFileFaults();
    return report;
  }

  // After either end, the second name of KYT.SPL is still the same file.
  void ExpectLinksKept() const {
    struct stat spl {};
    struct stat other {};
    stat("KYT.SPL", &spl);
    stat("SPL.LINK", &other);
    EXPECT_EQ(spl.st_ino, other.st_ino);
    EXPECT_TRUE(fs::is_symlink("KYT.PVP"));
  }

  Names Expected(const std::string& state) const {
    Names names = Original;
    if (state == "new") {
      names.insert(names.end(), {"DUNGEON.MOV", "RELOG.KYT"});
      std::sort(names.begin(), names.end());
    }
    return names;
  }

  TempFolder folder;
  const std::string news[5] = {"new cfg\r\n", "new spl\r\n", "new pvp\r\n", "new mov\r\n",
                               "new relog\r\n"};
};

TEST_F(FileSetSafety, AFailureAtAnyCallLeavesAllOldOrAllNew) {
  for (int errnoValue : {ENOSPC, EIO}) {
    std::set<std::string> failedKinds;
    bool completed = false;
    for (int n = 1; n <= 400 && !completed; ++n) {
      SCOPED_TRACE("call " + std::to_string(n) + " fails with " + std::to_string(errnoValue));
      Reset();
      InjectFileFaults(n, errnoValue);
      FileFailure failure = Save();
      RemoveFileFaults();
      completed = !FileFaults.fired;
      if (FileFaults.fired) failedKinds.insert(FileFaults.failedKind);
      SCOPED_TRACE(FileFaults.failedKind + " " + FileFaults.failedPath);
      std::string state = State();
      // A failure reported is a set unchanged; a save that succeeded may
      // only have failed to remove what it kept on the way.
      EXPECT_EQ(state, failure.errorNumber != 0 ? "old" : "new");
      // Nothing is left by a failed save; after a good one, nothing
      // survives the next start.
      if (failure.errorNumber == 0) {
        EXPECT_EQ(RepairAsNextStart().errorNumber, 0);
      }
      EXPECT_EQ(Listing(), Expected(state));
      ExpectLinksKept();
    }
    EXPECT_TRUE(completed);
    for (const char* kind : {"open", "write", "fsync", "close", "link", "rename", "unlink",
                             "llistxattr", "read", "access"}) {
      EXPECT_EQ(failedKinds.count(kind), 1u) << kind << " never failed";
    }
  }
}

// The process dies before call k of the save (and, in the second round,
// after a rename failed, while the set is being put back).
TEST_F(FileSetSafety, ADeathAtAnyPointIsRepairedAtTheNextStart) {
  for (bool failingRename : {false, true}) {
    std::set<std::string> repaired;
    bool completed = false;
    for (int k = 1; k <= 400 && !completed; ++k) {
      SCOPED_TRACE(
          (failingRename ? "the 3rd rename fails, death before call " : "death before call ") +
          std::to_string(k));
      Reset();
      InjectKillPoint(k);
      if (failingRename) {
        FileFaults.failAt = 3;
        FileFaults.failKind = "rename";
        FileFaults.failErrno = EIO;
      }
      bool died = false;
      try {
        Save();
      } catch (const SimulatedKill& kill) {
        died = true;
        SCOPED_TRACE(kill.beforeCall);
      }
      RemoveFileFaults();
      completed = !died;
      // SIGKILL runs no handler: the temporaries stay registered only in
      // this process's memory.
      for (int slot = 0; slot < PendingTempSlots; ++slot) ForgetPendingTemp(slot);
      std::string before = State();
      RepairReport report = RepairAsNextStart();
      EXPECT_EQ(report.errorNumber, 0);
      std::string after = State();
      EXPECT_TRUE(after == "old" || after == "new") << after;
      if (before != after) {
        repaired.insert(before.substr(0, 5) + " -> " + after);
        EXPECT_FALSE(report.lines.empty());
      }
      EXPECT_EQ(Listing(), Expected(after));
      ExpectLinksKept();
    }
    EXPECT_TRUE(completed);
    // The repair had real work: a set left half replaced was completed, or
    // put back when it was being undone.
    EXPECT_EQ(repaired.count(failingRename ? "mixed -> old" : "mixed -> new"), 1u);
  }
}

// A save that keeps the set it replaced as the NAME.old set, killed before
// any call or failing at any call: after the repair, the set is all old
// with the earlier NAME.old set untouched, or all new with the set it
// replaced as the NAME.old set (or, only after a failure it reported,
// no NAME.old set at all).
TEST_F(FileSetSafety, TheOldSetIsWholeAfterADeathOrAFailureAtAnyPoint) {
  std::set<std::string> seen;
  for (bool dies : {true, false}) {
    bool completed = false;
    for (int k = 1; k <= 400 && !completed; ++k) {
      SCOPED_TRACE((dies ? "death before call " : "failure of call ") + std::to_string(k));
      Reset();
      PlantOlderSet();
      if (dies) {
        InjectKillPoint(k);
      } else {
        InjectFileFaults(k, EIO);
      }
      FileFailure failure;
      bool died = false;
      try {
        failure = Save(true);
      } catch (const SimulatedKill&) {
        died = true;
      }
      completed = dies ? !died : !FileFaults.fired;
      RemoveFileFaults();
      for (int slot = 0; slot < PendingTempSlots; ++slot) ForgetPendingTemp(slot);
      EXPECT_EQ(RepairAsNextStart().errorNumber, 0);
      std::string set = State();
      std::string oldSet = OldSetState();
      seen.insert(set + "/" + oldSet);
      if (set == "old") {
        EXPECT_EQ(oldSet, "older");
      } else {
        EXPECT_EQ(set, "new");
        EXPECT_TRUE(oldSet == "old" || (oldSet == "none" && !died && failure.keptNoPreviousSet))
            << oldSet;
      }
      ExpectLinksKept();
    }
    EXPECT_TRUE(completed);
  }
  EXPECT_EQ(seen.count("old/older"), 1u);
  EXPECT_EQ(seen.count("new/old"), 1u);
  EXPECT_EQ(seen.count("new/none"), 1u);  // a failure while the NAME.old set was made
  EXPECT_EQ(seen.size(), 3u);
}

// The lock proves that no save runs here: a journal goes whatever became of
// its process (one still running may be a killed saver not yet reaped, or a
// number taken again). A temporary no journal names goes once its process
// ended: it may be the save of a kytcfg in another folder whose link leads
// here.
TEST_F(FileSetSafety, RepairRemovesJournalsAndWhatEndedProcessesLeft) {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  std::string dead = std::to_string(child);
  std::string live = std::to_string(getpid());
  const Names leftovers = {".KYT.CFG~kytcfg-" + dead, ".KYT.CFG~kytcfg-" + dead + "-2",
                           ".KYT.SPL~kytcfg-old-" + dead};
  const Names kept = {".KYT.CFG~kytcfg-" + live, ".KYT.CFG~kytcfg-12x", "KYT.CFG~kytcfg-" + dead,
                      ".KYT.CFG~kytcfg-0" + dead};
  folder.Write(".kytcfg-save-" + live, "kytcfg file set 2\nRKYT.CFG");
  for (const std::string& name : leftovers) folder.Write(name, "x");
  for (const std::string& name : kept) folder.Write(name, "x");
  // A journal cut short was written before anything was replaced.
  folder.Write(".kytcfg-save-" + dead, "kytcfg file set 2\nRKYT.CFG");

  RepairReport report = RepairInterruptedSave();
  EXPECT_EQ(report.errorNumber, 0);
  Names expected = Original;
  expected.insert(expected.end(), kept.begin(), kept.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Listing(), expected);
  EXPECT_EQ(report.lines.size(), leftovers.size());
  EXPECT_EQ(std::count(report.lines.begin(), report.lines.end(),
                       "kytcfg: removed .KYT.CFG~kytcfg-" + dead + ", left by process " + dead),
            1);
  EXPECT_EQ(State(), "old");
}

}  // namespace

// A rename fails, and so does every rename of the undo after it: the save
// says the set is left mixed and that the next start puts it back, and the
// next start does just that (the undo journal, a new file, tells it to),
// rather than finishing a save that failed. A failure whose undo worked
// says the set is whole, all old.
TEST_F(FileSetSafety, AnUndoThatFailsTooSaysSoAndTheNextStartPutsTheSetBack) {
  for (bool undoFails : {false, true}) {
    SCOPED_TRACE(undoFails ? "the undo fails too" : "the undo works");
    Reset();
    InjectFileFaults(3, EIO, "rename");
    if (undoFails) {
      FileFaults.beforeCall = [](const std::string& kind) {
        if (FileFaults.fired && kind == "rename") FileFaults.failAt = FileFaults.calls + 1;
      };
    }
    FileFailure failure = Save();
    RemoveFileFaults();
    EXPECT_EQ(failure.errorNumber, DosDiskWriteError);
    EXPECT_EQ(failure.setLeftMixed, undoFails);
    EXPECT_FALSE(failure.repairMakesNew);
    if (!undoFails) {
      EXPECT_EQ(State(), "old");
      continue;
    }
    EXPECT_NE(State(), "old");
    RepairReport report = RepairAsNextStart();
    EXPECT_EQ(report.errorNumber, 0);
    EXPECT_FALSE(report.lines.empty());
    EXPECT_EQ(State(), "old");
    EXPECT_EQ(Listing(), Expected("old"));
    ExpectLinksKept();
  }
}
