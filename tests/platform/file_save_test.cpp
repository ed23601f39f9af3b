// SPDX-License-Identifier: MIT
// The all-or-nothing save of a set of files, on a real disk: what stays of
// the old files (bits, owner, links, the spelling of the name), what a
// failure leaves behind, and the hook that removes temporaries on a crash.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file_services.h"
#include "tests/support/file_faults.h"
#include "tests/support/test_machine.h"
#include "tests/support/unprivileged_user.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class FileSave : public ::testing::Test {
 protected:
  void TearDown() override { RemoveFileFaults(); }

  // Every name in a folder, dot files too, sorted: a temporary file left
  // behind shows here.
  Names Listing(const std::string& sub = ".") const {
    Names names;
    for (const auto& entry : fs::directory_iterator(folder.Path() / sub)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static struct stat StatusOf(const std::string& name) {
    struct stat status {};
    lstat(name.c_str(), &status);
    return status;
  }
  static mode_t ModeOf(const std::string& name) { return StatusOf(name).st_mode & 07777; }

  TempFolder folder;
};

FileFailure SaveOne(const char* name, std::string_view bytes) {
  FileContent file{name, bytes};
  return SaveFileSet(&file, 1);
}

TEST_F(FileSave, NewFileGetsTheUsualBitsAndExactBytes) {
  mode_t previous = umask(027);
  FileFailure failure = SaveOne("KYT.PVP", "one\r\ntwo\r\n");
  umask(previous);
  EXPECT_EQ(failure.errorNumber, 0);
  EXPECT_EQ(folder.Read("KYT.PVP"), "one\r\ntwo\r\n");
  EXPECT_EQ(ModeOf("KYT.PVP"), 0640u);
  EXPECT_EQ(Listing(), (Names{"KYT.PVP"}));
}

TEST_F(FileSave, ReplacedFileKeepsItsPermissionBits) {
  for (mode_t mode : {0600u, 0644u, 0604u, 0755u}) {
    SCOPED_TRACE(mode);
    folder.Write("KYT.CFG", "old\r\n");
    chmod("KYT.CFG", mode);
    ASSERT_EQ(SaveOne("KYT.CFG", "new\r\n").errorNumber, 0);
    EXPECT_EQ(folder.Read("KYT.CFG"), "new\r\n");
    EXPECT_EQ(ModeOf("KYT.CFG"), mode);
  }
}

TEST_F(FileSave, ReplacedFileKeepsItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
  folder.Write("KYT.CFG", "old\r\n");
  ASSERT_EQ(chown("KYT.CFG", 65534, 65534), 0);
  ASSERT_EQ(SaveOne("KYT.CFG", "new\r\n").errorNumber, 0);
  EXPECT_EQ(StatusOf("KYT.CFG").st_uid, 65534u);
  EXPECT_EQ(StatusOf("KYT.CFG").st_gid, 65534u);
}

TEST_F(FileSave, SymbolicLinksStayAndTheirTargetsChange) {
  fs::create_directory("store");
  folder.Write("store/config.txt", "old\r\n");
  ASSERT_EQ(symlink("store/config.txt", "KYT.CFG"), 0);
  ASSERT_EQ(symlink("store/relog.txt", "RELOG.KYT"), 0);  // dangling: the save creates its target
  const FileContent files[] = {{"kyt.cfg", "new cfg\r\n"}, {"RELOG.KYT", "new relog\r\n"}};
  ASSERT_EQ(SaveFileSet(files, 2).errorNumber, 0);
  EXPECT_TRUE(S_ISLNK(StatusOf("KYT.CFG").st_mode));
  EXPECT_TRUE(S_ISLNK(StatusOf("RELOG.KYT").st_mode));
  EXPECT_EQ(fs::read_symlink("KYT.CFG"), "store/config.txt");
  EXPECT_EQ(folder.Read("store/config.txt"), "new cfg\r\n");
  EXPECT_EQ(folder.Read("store/relog.txt"), "new relog\r\n");
  EXPECT_EQ(Listing("store"), (Names{"config.txt", "relog.txt"}));
  EXPECT_EQ(Listing(), (Names{"KYT.CFG", "RELOG.KYT", "store"}));
}

TEST_F(FileSave, NameInAnotherCaseReplacesTheFileNeverDoublesIt) {
  folder.Write("Name.MOV", "old\r\n");
  ASSERT_EQ(SaveOne("Name.mov", "new\r\n").errorNumber, 0);
  EXPECT_EQ(Listing(), (Names{"Name.MOV"}));
  EXPECT_EQ(folder.Read("Name.MOV"), "new\r\n");
}

Names ListingOf(const fs::path& path) {
  Names names;
  for (const auto& entry : fs::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The second file of a set cannot be saved: the first keeps its old bytes,
// no temporary file stays, and the failure names the second file.
TEST_F(FileSave, FailureBeforeTheRenamesChangesNoFile) {
  struct Case {
    const char* what;
    void (*setUp)();
    const char* name;
    int errorNumber;
    Names left;
  };
  const Names both = {"KYT.CFG", "RELOG.KYT"};
  const Case cases[] = {
      {"a directory", [] { fs::create_directory("RELOG.KYT"); }, "RELOG.KYT", 5, both},
      {"a FIFO", [] { mkfifo("RELOG.KYT", 0666); }, "relog.kyt", 5, both},
      {"a missing folder", [] {}, "MAPS/X.mov", 3, {"KYT.CFG"}},
      {"a file where a folder should be", [] { std::ofstream("RELOG.KYT") << "x"; },
       "RELOG.KYT/X.mov", 3, both},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder scratch;
    scratch.Write("KYT.CFG", "old\r\n");
    c.setUp();
    const FileContent files[] = {{"KYT.CFG", "new\r\n"}, {c.name, "x\r\n"}};
    FileFailure failure = SaveFileSet(files, 2);
    EXPECT_EQ(failure.errorNumber, c.errorNumber);
    EXPECT_EQ(failure.fileName, ShortText(c.name));
    EXPECT_EQ(scratch.Read("KYT.CFG"), "old\r\n");
    EXPECT_EQ(ListingOf(scratch.Path()), c.left);
  }
}

// A rename would replace a read-only file in a writable folder; the save
// refuses it as writing the file in place would.
TEST_F(FileSave, FileTheUserMayNotWriteStopsTheSaveWithError5) {
  folder.Write("KYT.CFG", "old cfg\r\n");
  folder.Write("KYT.SPL", "old spl\r\n");
  chmod("KYT.CFG", 0666);
  chmod("KYT.SPL", 0444);
  int result = RunAsUnprivilegedUser([] {
    const FileContent files[] = {{"KYT.CFG", "new\r\n"}, {"KYT.SPL", "new\r\n"}};
    FileFailure failure = SaveFileSet(files, 2);
    return failure.fileName == ShortText("KYT.SPL") ? failure.errorNumber : 99;
  });
  if (result == CannotDropPrivileges) GTEST_SKIP() << "could not run as the user nobody";
  EXPECT_EQ(result, 5);
  EXPECT_EQ(folder.Read("KYT.CFG"), "old cfg\r\n");
  EXPECT_EQ(folder.Read("KYT.SPL"), "old spl\r\n");
  EXPECT_EQ(Listing(), (Names{"KYT.CFG", "KYT.SPL"}));
}

TEST_F(FileSave, ShortWritesGoOnAndAWriteWithoutProgressIsError101) {
  struct Case {
    const char* what;
    ssize_t (*write)(int, const void*, size_t);
    int errorNumber;
    const char* bytesAfter;
  };
  const Case cases[] = {
      {"seven bytes a call",
       [](int descriptor, const void* buffer, size_t count) {
         return RealFileCalls.write(descriptor, buffer, std::min<size_t>(count, 7));
       },
       0, "a line of some length\r\n"},
      {"no progress", [](int, const void*, size_t) -> ssize_t { return 0; }, 101, "old\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder.Write("KYT.CFG", "old\r\n");
    FileCalls.write = c.write;
    FileFailure failure = SaveOne("KYT.CFG", "a line of some length\r\n");
    FileCalls = RealFileCalls;
    EXPECT_EQ(failure.errorNumber, c.errorNumber);
    EXPECT_EQ(folder.Read("KYT.CFG"), c.bytesAfter);
    EXPECT_EQ(Listing(), (Names{"KYT.CFG"}));
  }
}

// A crash as the temporaries are about to be flushed: the crash handler's
// call finds each of them registered and removes it.
TEST_F(FileSave, CrashHookRemovesTheTemporariesThatExist) {
  folder.Write("KYT.CFG", "old\r\n");
  Names seenOnDisk;
  Names leftAfterHook;
  InjectFileFaults(0, 0);
  FileFaults.beforeCall = [&](const std::string& kind) {
    if (kind != "fsync" || !seenOnDisk.empty()) return;
    for (const char* path : PendingTempPaths) {
      if (path[0] != '\0' && access(path, F_OK) == 0) seenOnDisk.push_back(path);
    }
    RemovePendingTempFiles();
    leftAfterHook = Listing();
  };
  const FileContent files[] = {{"KYT.CFG", "new\r\n"}, {"KYT.SPL", "new\r\n"}};
  FileFailure failure = SaveFileSet(files, 2);
  RemoveFileFaults();
  // Both are written before the first flush.
  ASSERT_EQ(seenOnDisk.size(), 2u);
  EXPECT_NE(seenOnDisk[0].find("KYT.CFG"), std::string::npos);
  EXPECT_NE(seenOnDisk[1].find("KYT.SPL"), std::string::npos);
  EXPECT_EQ(leftAfterHook, (Names{"KYT.CFG"}));
  for (const char* path : PendingTempPaths) EXPECT_EQ(path[0], '\0');
  // The save, not knowing, fails at the rename of the vanished temporary.
  EXPECT_NE(failure.errorNumber, 0);
  EXPECT_EQ(folder.Read("KYT.CFG"), "old\r\n");
  EXPECT_EQ(Listing(), (Names{"KYT.CFG"}));
}

// The order that lets the flushes overlap and keeps the save all or
// nothing: every temporary written, then every one flushed, then the
// journal written and flushed, then every temporary renamed, then the
// folder flushed before the journal goes.
TEST_F(FileSave, TemporariesAreAllWrittenThenAllFlushedThenAllRenamed) {
  InjectFileFaults(0, 0);
  const FileContent files[] = {
      {"KYT.CFG", "cfg\r\n"}, {"KYT.SPL", "spl\r\n"}, {"KYT.PVP", "pvp\r\n"}};
  FileFailure failure = SaveFileSet(files, 3);
  const auto calls = FileFaults.callLog;
  RemoveFileFaults();
  ASSERT_EQ(failure.errorNumber, 0);
  auto isTemp = [](const std::string& path) { return path.find("~kytcfg-") != std::string::npos; };
  auto isJournal = [](const std::string& path) {
    return path.find(".kytcfg-save-") != std::string::npos;
  };
  std::vector<size_t> tempWrites, tempFlushes, renames, journalFlushes, folderFlushes, journalGone;
  for (size_t i = 0; i < calls.size(); ++i) {
    const auto& [kind, path] = calls[i];
    if (kind == "write" && isTemp(path)) tempWrites.push_back(i);
    if (kind == "fsync" && isTemp(path)) tempFlushes.push_back(i);
    if (kind == "fsync" && isJournal(path)) journalFlushes.push_back(i);
    if (kind == "fsync" && path == ".") folderFlushes.push_back(i);
    if (kind == "rename") renames.push_back(i);
    if (kind == "unlink" && isJournal(path)) journalGone.push_back(i);
  }
  ASSERT_EQ(tempWrites.size(), 3u);
  ASSERT_EQ(tempFlushes.size(), 3u);
  ASSERT_EQ(renames.size(), 3u);
  ASSERT_EQ(journalFlushes.size(), 1u);
  ASSERT_FALSE(folderFlushes.empty());
  ASSERT_FALSE(journalGone.empty());
  EXPECT_LT(tempWrites.back(), tempFlushes.front());
  EXPECT_LT(tempFlushes.back(), journalFlushes.front());
  EXPECT_LT(journalFlushes.front(), renames.front());
  EXPECT_LT(renames.back(), folderFlushes.back());
  EXPECT_LT(folderFlushes.back(), journalGone.back());
  EXPECT_EQ(folder.Read("KYT.SPL"), "spl\r\n");
  EXPECT_EQ(Listing(), (Names{"KYT.CFG", "KYT.PVP", "KYT.SPL"}));
}

// A save that keeps the set it replaces: the journal flushed, then every
// old file kept, all of it lasting (a folder flush) before the keep journal
// is made and the first target replaced; the replacements and the keep
// journal flushed together before the first old file becomes NAME.old; the
// NAME.old set flushed before the journals go. So whatever of the steps
// between two flushes reaches the disk, the repair finds every old file.
TEST_F(FileSave, OldFilesLastBeforeTheKeepJournalAndTheReplacements) {
  folder.Write("KYT.CFG", "old cfg\r\n");
  folder.Write("KYT.SPL", "old spl\r\n");
  InjectFileFaults(0, 0);
  const FileContent files[] = {{"KYT.CFG", "cfg\r\n"}, {"KYT.SPL", "spl\r\n"}};
  FileFailure failure = SaveFileSet(files, 2, true);
  const auto calls = FileFaults.callLog;
  RemoveFileFaults();
  ASSERT_EQ(failure.errorNumber, 0);
  auto has = [](const std::string& path, const char* part) {
    return path.find(part) != std::string::npos;
  };
  std::vector<size_t> journalFlush, oldLinks, folderFlushes, keepMade, replaced, rotated, gone;
  for (size_t i = 0; i < calls.size(); ++i) {
    const auto& [kind, path] = calls[i];
    if (kind == "fsync" && has(path, ".kytcfg-save-")) journalFlush.push_back(i);
    if (kind == "link" && has(path, "~kytcfg-old-")) oldLinks.push_back(i);
    if (kind == "fsync" && path == ".") folderFlushes.push_back(i);
    if (kind == "link" && has(path, ".kytcfg-keep-")) keepMade.push_back(i);
    if (kind == "rename" && !has(path, ".old")) replaced.push_back(i);
    if (kind == "rename" && has(path, ".old")) rotated.push_back(i);
    if (kind == "unlink" && has(path, ".kytcfg-")) gone.push_back(i);
  }
  ASSERT_EQ(journalFlush.size(), 1u);
  ASSERT_EQ(oldLinks.size(), 2u);
  ASSERT_EQ(keepMade.size(), 1u);
  ASSERT_EQ(replaced.size(), 2u);
  ASSERT_EQ(rotated.size(), 2u);
  ASSERT_EQ(folderFlushes.size(), 3u);
  ASSERT_FALSE(gone.empty());
  EXPECT_LT(journalFlush[0], oldLinks[0]);
  EXPECT_LT(oldLinks[1], folderFlushes[0]);
  EXPECT_LT(folderFlushes[0], keepMade[0]);
  EXPECT_LT(keepMade[0], replaced[0]);
  EXPECT_LT(replaced[1], folderFlushes[1]);
  EXPECT_LT(folderFlushes[1], rotated[0]);
  EXPECT_LT(rotated[1], folderFlushes[2]);
  EXPECT_LT(folderFlushes[2], gone.back());
  EXPECT_EQ(folder.Read("KYT.CFG.old"), "old cfg\r\n");
}

// Where no hard link can be made, the previous file is kept as a copy,
// written under a temporary name of its own first. A name long enough to be
// cut in the leftovers' names must not make that name the save's own
// temporary, which holds the new bytes.
TEST_F(FileSave, ThePreviousFileCopiedWhereNoLinkCanBeMadeWhateverTheNameLength) {
  for (size_t length : {7UL, 210UL, 250UL}) {
    SCOPED_TRACE(length);
    TempFolder scratch;
    const std::string name = std::string(length - 4, 'M') + ".MOV";
    scratch.Write(name, "old\r\n");
    InjectFileFaults(1, EPERM, "link");
    const FileContent file{name.c_str(), "new\r\n"};
    FileFailure failure = SaveFileSet(&file, 1, true);
    EXPECT_TRUE(FileFaults.fired);
    RemoveFileFaults();
    EXPECT_EQ(failure.errorNumber, 0);
    EXPECT_EQ(scratch.Read(name), "new\r\n");
    EXPECT_EQ(scratch.Read(name + ".old"), "old\r\n");
  }
}

// The keep journal of a save that keeps the NAME.old set is the save
// journal's own file under a second name, made without a flush of its own;
// where no hard link can be made it is a copy. Either way, while the old
// files become the NAME.old set, both journals are there with the same
// bytes, and neither is left after the save.
TEST_F(FileSave, TheKeepJournalHoldsTheSaveJournalsBytesWhileTheOldSetIsMade) {
  for (bool linksRefused : {false, true}) {
    SCOPED_TRACE(linksRefused ? "no hard links" : "hard links");
    TempFolder scratch;
    scratch.Write("KYT.CFG", "old cfg\r\n");
    scratch.Write("KYT.SPL", "old spl\r\n");
    const std::string pid = std::to_string(getpid());
    const std::string save = ".kytcfg-save-" + pid;
    const std::string keep = ".kytcfg-keep-" + pid;
    std::vector<std::string> seen;  // what the journals held at each rotation rename
    InjectFileFaults(0, 0);
    FileFaults.beforeCall = [&](const std::string& kind) {
      if (linksRefused && kind == "link") {
        FileFaults.failKind = "link";
        FileFaults.failErrno = EPERM;
        FileFaults.failAt = FileFaults.calls + 1;
      }
      const std::string& path = FileFaults.callLog.back().second;
      if (kind != "rename" || !path.ends_with(".old")) return;
      bool both = fs::exists(save) && fs::exists(keep);
      seen.push_back(both && scratch.Read(save) == scratch.Read(keep) ? "same" : "differ");
    };
    const FileContent files[] = {{"KYT.CFG", "new cfg\r\n"}, {"KYT.SPL", "new spl\r\n"}};
    FileFailure failure = SaveFileSet(files, 2, true);
    const auto calls = FileFaults.callLog;
    RemoveFileFaults();
    ASSERT_EQ(failure.errorNumber, 0);
    EXPECT_FALSE(failure.keptNoPreviousSet);
    EXPECT_EQ(seen, (Names{"same", "same"}));
    const bool keepFlushed = std::ranges::any_of(
        calls, [&](const auto& call) { return call.first == "fsync" && call.second == keep; });
    EXPECT_EQ(keepFlushed, linksRefused);
    EXPECT_EQ(scratch.Read("KYT.CFG.old"), "old cfg\r\n");
    EXPECT_EQ(scratch.Read("KYT.SPL.old"), "old spl\r\n");
    EXPECT_EQ(Listing(scratch.Path()), (Names{"KYT.CFG", "KYT.CFG.old", "KYT.SPL", "KYT.SPL.old"}));
  }
}

}  // namespace
