// SPDX-License-Identifier: MIT
// What keeps a save from clobbering another's work or hiding a fault: the
// folder lock, file identities, hard links and attributes kept, names that
// name no file, link loops, unlistable folders and closed descriptors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/file_services.h"
#include "platform/file_steps.h"
#include "platform/program_end.h"
#include "tests/support/file_faults.h"
#include "tests/support/test_machine.h"
#include "tests/support/unprivileged_user.h"

namespace {

namespace fs = std::filesystem;

class FileGuards : public ::testing::Test {
 protected:
  void TearDown() override { ReleaseFolderLock(); }
  TempFolder folder;
};

FileFailure SaveOne(const char* name, std::string_view bytes) {
  FileContent file{name, bytes};
  return SaveFileSet(&file, 1);
}

// Runs body in a child process and returns its exit code.
int InChild(int (*body)()) {
  pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A leftover checked by name and then swapped for a FIFO (whose open would
// wait for a writer) or a device (which reads without end) is refused on
// its open descriptor; an alarm ends the test if the read ever waits.
TEST_F(FileGuards, WhatIsReadWholeIsARegularFile) {
  const std::string fifo = (folder.Path() / ".kytcfg-save-1").string();
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  folder.Write("plain", "bytes\r\n");
  alarm(10);
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    std::string bytes = "untouched";
    EXPECT_EQ(EINVAL, ReadWholeFile(path, bytes)) << path;
    EXPECT_EQ("", bytes) << path;
  }
  std::string bytes;
  EXPECT_EQ(0, ReadWholeFile((folder.Path() / "plain").string(), bytes));
  EXPECT_EQ("bytes\r\n", bytes);
  alarm(0);
}

TEST_F(FileGuards, OneProcessPerFolderAndTheLockDiesWithIt) {
  ASSERT_TRUE(AcquireFolderLock().acquired);
  // The child is a second kytcfg: refused, told who holds the folder. (Its
  // copy of the parent's descriptor shares the lock; closing it frees nothing.)
  EXPECT_EQ(InChild([] {
              ReleaseFolderLock();
              FolderLock lock = AcquireFolderLock();
              return !lock.acquired && lock.holder == getppid() ? 0 : 1;
            }),
            0);
  EXPECT_TRUE(fs::is_empty(folder.Path()));
  ReleaseFolderLock();
  // A holder killed outright leaves no lock behind.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = fork();
  if (holder == 0) {
    char byte = AcquireFolderLock().acquired ? 'y' : 'n';
    ssize_t ignored = write(ready[1], &byte, 1);
    (void)ignored;
    pause();
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'y');
  FolderLock refused = AcquireFolderLock();
  EXPECT_FALSE(refused.acquired);
  EXPECT_EQ(refused.holder, holder);
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_TRUE(AcquireFolderLock().acquired);
  EXPECT_TRUE(fs::is_empty(folder.Path()));
}

TEST_F(FileGuards, ChangesSinceReadAreSeen) {
  struct Case {
    const char* what;
    void (*change)();
    bool changed;
  };
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"our own read again", [] { TryOpenFile("KYT.SPL"); }, false},
      {"same size, new time",
       [] {
         const timespec times[2] = {{0, UTIME_OMIT}, {1000, 5}};
         utimensat(AT_FDCWD, "KYT.SPL", times, 0);
       },
       true},
      {"only nanoseconds differ",
       [] {
         const timespec times[2] = {{0, UTIME_OMIT}, {1000, 6}};
         utimensat(AT_FDCWD, "KYT.SPL", times, 0);
       },
       true},
      {"longer",
       [] {
         std::FILE* f = std::fopen("KYT.SPL", "ab");
         std::fputs("x", f);
         std::fclose(f);
       },
       true},
      {"replaced by another file",
       [] {
         std::FILE* f = std::fopen("other", "wb");
         std::fputs("old spl\r\n", f);
         std::fclose(f);
         rename("other", "KYT.SPL");
       },
       true},
      {"removed", [] { unlink("KYT.SPL"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder.Write("KYT.SPL", "old spl\r\n");
    const timespec times[2] = {{0, UTIME_OMIT}, {1000, 5}};
    if (std::string(c.what) == "only nanoseconds differ") utimensat(AT_FDCWD, "KYT.SPL", times, 0);
    FileReader reader;
    ASSERT_EQ(OpenFileReader(reader, "kyt.spl"), 0);
    CloseFileReader(reader);
    c.change();
    EXPECT_EQ(ChangedSinceRead("KYT.SPL", reader.identity), c.changed);
  }
  // A file that was not there and still is not, has not changed.
  EXPECT_FALSE(ChangedSinceRead("RELOG.KYT", IdentifyFile("RELOG.KYT")));
  folder.Write("RELOG.KYT", "");
  EXPECT_TRUE(ChangedSinceRead("RELOG.KYT", FileIdentity()));
}

TEST_F(FileGuards, AFileWithOtherHardLinksStaysOneFile) {
  folder.Write("KYT.CFG", "old\r\n");
  ASSERT_EQ(link("KYT.CFG", "backup.cfg"), 0);
  chmod("KYT.CFG", 0640);
  ASSERT_EQ(SaveOne("KYT.CFG", "new and longer\r\n").errorNumber, 0);
  EXPECT_EQ(folder.Read("backup.cfg"), "new and longer\r\n");
  struct stat status {};
  stat("KYT.CFG", &status);
  EXPECT_EQ(status.st_nlink, 2u);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 2);
}

// An ACL as the system stores it: version 2, then (tag, permissions, id).
std::string AccessAcl() {
  struct Entry {
    uint16_t tag, perm;
    uint32_t id;
  };
  const uint32_t version = 2;
  const Entry entries[] = {{1, 6, ~0u}, {2, 4, 65534}, {4, 4, ~0u}, {0x10, 4, ~0u}, {0x20, 0, ~0u}};
  std::string bytes(reinterpret_cast<const char*>(&version), 4);
  bytes.append(reinterpret_cast<const char*>(entries), sizeof entries);
  return bytes;
}

TEST_F(FileGuards, ExtendedAttributesAndAclsOfAReplacedFileStay) {
  folder.Write("KYT.CFG", "old\r\n");
  std::string acl = AccessAcl();
  if (setxattr("KYT.CFG", "user.note", "kept", 4, 0) != 0 ||
      setxattr("KYT.CFG", "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "this file system keeps no attributes or ACLs: " << std::strerror(errno);
  }
  ASSERT_EQ(SaveOne("KYT.CFG", "new\r\n").errorNumber, 0);
  EXPECT_EQ(folder.Read("KYT.CFG"), "new\r\n");
  char value[256];
  ssize_t length = getxattr("KYT.CFG", "user.note", value, sizeof value);
  EXPECT_EQ(std::string(value, length > 0 ? length : 0), "kept");
  length = getxattr("KYT.CFG", "system.posix_acl_access", value, sizeof value);
  EXPECT_EQ(std::string(value, length > 0 ? length : 0), acl);
}

TEST_F(FileGuards, NamesFromAFileThatNameNoFile) {
  struct Case {
    std::string_view name;
    bool plain;
    const char* shown;
  };
  using namespace std::string_view_literals;
  const Case cases[] = {
      {"DUNGEON.MOV", true, "DUNGEON.MOV"},
      {"\x84RE.MOV", true, "\\x84RE.MOV"},
      {"../victim.txt", false, "../victim.txt"},
      {"DUNGEON\0.MOV"sv, false, "DUNGEON\\x00.MOV"},
      {"NEWMOVS\x08\x08.MOV", false, "NEWMOVS\\x08\\x08.MOV"},
      {"A\x1f.MOV", false, "A\\x1F.MOV"},
      {"back\\slash", true, "back\\x5Cslash"},
      {"", false, ""},
      {".", false, "."},
      {"..", false, ".."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(IsPlainFileName(ShortText(c.name)), c.plain);
    EXPECT_EQ(EscapedFileName(ShortText(c.name)), c.shown);
  }
}

TEST_F(FileGuards, ASymbolicLinkLoopIsReportedAsOne) {
  ASSERT_EQ(symlink("B.MOV", "A.MOV"), 0);
  ASSERT_EQ(symlink("A.MOV", "B.MOV"), 0);
  EXPECT_EQ(TryOpenFile("A.MOV"), DosLinkLoop);
  FileReader reader;
  EXPECT_EQ(OpenFileReader(reader, "a.mov"), DosLinkLoop);
  EXPECT_EQ(SaveOne("A.MOV", "x\r\n").errorNumber, DosLinkLoop);
  EXPECT_STREQ(DosErrorMeaning(DosLinkLoop), "symbolic link loop");
}

// A folder that may be searched but not listed: the usual spellings open.
TEST_F(FileGuards, AnUnlistableFolderStillOpensTheUsualSpellings) {
  fs::create_directory("maps");
  folder.Write("maps/DUNGEON.mov", "x");
  folder.Write("maps/Cave.MOV", "x");
  chmod("maps", 0311);
  int result = RunAsUnprivilegedUser([] {
    struct Case {
      const char* asked;
      int error;
    };
    const Case cases[] = {
        {"maps/DUNGEON.mov", 0}, {"maps/dungeon.MOV", 0}, {"maps/DUNGEON.MOV", 0},
        {"maps/dungeon.mov", 0}, {"maps/Cave.MOV", 0},    {"maps/CAVE.MOV", 2},
        {"maps/NONE.MOV", 2},
    };
    int failed = 0;
    for (const Case& c : cases) failed += TryOpenFile(c.asked) == c.error ? 0 : 1;
    return failed;
  });
  if (result == CannotDropPrivileges) GTEST_SKIP() << "could not run as the user nobody";
  EXPECT_EQ(result, 0) << "spellings that did not open as they should";
}

// In a folder with the sticky bit, a file of another user can be written
// but not replaced: the save stops before it replaces anything.
TEST_F(FileGuards, AStickyFolderStopsTheSaveBeforeAnyRename) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to two users";
  fs::create_directory("shared");
  chmod("shared", 01777);
  folder.Write("shared/KYT.CFG", "old cfg\r\n");
  folder.Write("shared/KYT.SPL", "old spl\r\n");
  ASSERT_EQ(chown("shared/KYT.CFG", 65534, 65534), 0);
  chmod("shared/KYT.SPL", 0666);  // root's, writable by everyone
  int result = RunAsUnprivilegedUser([] {
    if (chdir("shared") != 0) return 98;
    const FileContent files[] = {{"KYT.CFG", "new\r\n"}, {"KYT.SPL", "new\r\n"}};
    FileFailure failure = SaveFileSet(files, 2);
    return failure.fileName == ShortText("KYT.SPL") ? failure.errorNumber : 99;
  });
  if (result == CannotDropPrivileges) GTEST_SKIP() << "could not run as the user nobody";
  EXPECT_EQ(result, DosAccessDenied);
  EXPECT_EQ(folder.Read("shared/KYT.CFG"), "old cfg\r\n");
  EXPECT_EQ(folder.Read("shared/KYT.SPL"), "old spl\r\n");
  EXPECT_EQ(
      std::distance(fs::directory_iterator(folder.Path() / "shared"), fs::directory_iterator()), 2);
}

// A file of the program's own (the lines kept on an end not chosen): new,
// never one that is there in any case or behind a symbolic link, only its
// owner's to read, and gone again when it could not be written whole.
TEST_F(FileGuards, APrivateFileIsNewAndItsOwnersAlone) {
  mode_t previous = umask(0);
  EXPECT_EQ(CreatePrivateFile("KYT.CFG.save", "kept\r\n"), 0);
  umask(previous);
  EXPECT_EQ(folder.Read("KYT.CFG.save"), "kept\r\n");
  struct stat status {};
  ASSERT_EQ(lstat("KYT.CFG.save", &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);

  EXPECT_EQ(CreatePrivateFile("kyt.cfg.SAVE", "other"), DosFileExists);
  EXPECT_EQ(folder.Read("KYT.CFG.save"), "kept\r\n");
  ASSERT_EQ(symlink("elsewhere.txt", "KYT.SPL.save"), 0);
  EXPECT_EQ(CreatePrivateFile("KYT.SPL.save", "other"), DosFileExists);
  EXPECT_FALSE(fs::exists("elsewhere.txt"));
  EXPECT_EQ(CreatePrivateFile("nofolder/KYT.PVP.save", "x"), DosPathNotFound);
  EXPECT_STREQ(DosErrorMeaning(DosFileExists), "file exists");

  InjectFileFaults(1, ENOSPC, "write");
  EXPECT_EQ(CreatePrivateFile("RELOG.KYT.save", "lines"), DosDiskWriteError);
  RemoveFileFaults();
  EXPECT_FALSE(fs::exists("RELOG.KYT.save"));
}

// Started with stderr and stdin closed, the program's first file must not
// become its stderr.
TEST_F(FileGuards, ClosedStandardDescriptorsAreOpenedFirst) {
  folder.Write("KYT.CFG", "x");
  EXPECT_EQ(InChild([] {
              close(0);
              close(2);
              OpenStandardDescriptors();
              for (int standard = 0; standard <= 2; ++standard) {
                if (fcntl(standard, F_GETFD) == -1) return 1;
              }
              FileReader reader;
              if (OpenFileReader(reader, "KYT.CFG") != 0) return 2;
              return reader.descriptor > 2 ? 0 : 3;
            }),
            0);
}

}  // namespace
