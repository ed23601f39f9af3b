// SPDX-License-Identifier: MIT
// The program's own files found in a folder that anyone may have written:
// opened only when they are a regular file of the user with one link and a
// size the program writes, never through a link, never blocking on a FIFO;
// removed only while the name still stands for the file that was opened.
#include "platform/own_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/file_faults.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;

// What a found file reads as; "" when it was not opened.
std::string OpenedBytes(const std::string& name, off_t maxBytes, OwnFile& result) {
  FileReader reader;
  result = OpenOwnFile(reader, name, maxBytes);
  std::string bytes;
  if (result.verdict != OwnFileVerdict::Own) {
    EXPECT_EQ(reader.descriptor, -1) << name;
    return bytes;
  }
  for (int byte = PeekFileByte(reader); byte >= 0; byte = PeekFileByte(reader)) {
    bytes += static_cast<char>(byte);
    SkipFileByte(reader);
  }
  CloseFileReader(reader);
  return bytes;
}

struct VerdictCase {
  const char* name;
  std::function<void(const TempFolder&)> make;  // makes "found" in the folder
  OwnFileVerdict verdict;
  bool needsRoot;  // another owner's file takes a chown
};

TEST(OwnFiles, OnlyARegularFileOfTheUserWithOneLinkAndTheRightSizeIsOpened) {
  const VerdictCase cases[] = {
      {"the program's own file", [](const TempFolder& f) { f.Write("found", "kept\r\n"); },
       OwnFileVerdict::Own, false},
      {"not there", [](const TempFolder&) {}, OwnFileVerdict::Gone, false},
      {"a symbolic link to a file outside",
       [](const TempFolder& f) {
         f.Write("../outside-victim", "secret\r\n");
         fs::create_symlink(f.Path().parent_path() / "outside-victim", "found");
       },
       OwnFileVerdict::SymbolicLink, false},
      {"a dangling symbolic link",
       [](const TempFolder&) { fs::create_symlink("/nonexistent/x", "found"); },
       OwnFileVerdict::SymbolicLink, false},
      {"a FIFO", [](const TempFolder&) { ASSERT_EQ(mkfifo("found", 0600), 0); },
       OwnFileVerdict::NotRegular, false},
      {"a folder", [](const TempFolder&) { fs::create_directory("found"); }, OwnFileVerdict::Folder,
       false},
      {"a second name of another file",
       [](const TempFolder& f) {
         f.Write("other", "other bytes\r\n");
         fs::create_hard_link("other", "found");
       },
       OwnFileVerdict::OtherLinks, false},
      {"longer than the program writes",
       [](const TempFolder& f) { f.Write("found", "12345678901"); }, OwnFileVerdict::TooLong,
       false},
      {"another user's",
       [](const TempFolder& f) {
         f.Write("found", "theirs\r\n");
         ASSERT_EQ(chown("found", 65534, 65534), 0);
       },
       OwnFileVerdict::OtherOwner, true},
  };
  for (const VerdictCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && geteuid() != 0) {
      std::printf("  skipped (needs root for chown): %s\n", c.name);
      continue;
    }
    TempFolder folder;
    c.make(folder);
    OwnFile result;
    std::string bytes = OpenedBytes("found", 10, result);
    EXPECT_EQ(result.verdict, c.verdict);
    EXPECT_EQ(bytes, c.verdict == OwnFileVerdict::Own ? "kept\r\n" : "");
    EXPECT_STRNE(OwnFileVerdictText(result.verdict), c.verdict == OwnFileVerdict::Own ? "x" : "");
  }
}

// The open itself refuses links and never waits, and the judgment is made
// on the descriptor: no second look at the name that another file could
// have taken in between.
TEST(OwnFiles, TheOpenNeverFollowsALinkNorBlocksAndTheCheckIsOnTheDescriptor) {
  TempFolder folder;
  folder.Write("found", "kept\r\n");
  InjectFileFaults(0, 0);
  OwnFile result;
  OpenedBytes("found", 100, result);
  RemoveFileFaults();
  EXPECT_EQ(result.verdict, OwnFileVerdict::Own);
  ASSERT_EQ(FileFaults.opens.size(), 1u);
  int flags = FileFaults.opens[0].second;
  EXPECT_NE(flags & O_NOFOLLOW, 0);
  EXPECT_NE(flags & O_NONBLOCK, 0);
  EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
  std::vector<std::string> kinds;
  for (const auto& [kind, path] : FileFaults.callLog) kinds.push_back(kind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"open", "fstat", "read", "read", "close"}));
}

TEST(OwnFiles, AFileThatCannotBeOpenedOrStatedIsUnreadableWithItsError) {
  TempFolder folder;
  folder.Write("found", "kept\r\n");
  for (const char* kind : {"open", "fstat"}) {
    SCOPED_TRACE(kind);
    InjectFileFaults(1, EACCES, kind);
    OwnFile result;
    OpenedBytes("found", 100, result);
    RemoveFileFaults();
    EXPECT_EQ(result.verdict, OwnFileVerdict::Unreadable);
    EXPECT_EQ(result.errorNumber, DosAccessDenied);
  }
}

TEST(OwnFiles, ARemovalTakesOnlyTheFileThatWasOpened) {
  TempFolder folder;
  folder.Write("found", "kept\r\n");
  FileReader reader;
  ASSERT_EQ(OpenOwnFile(reader, "found", 100).verdict, OwnFileVerdict::Own);
  CloseFileReader(reader);
  FileIdentity opened = reader.identity;

  // Replaced by a link, or by another file, after it was read: left alone.
  fs::rename("found", "kept-aside");
  fs::create_symlink("kept-aside", "found");
  EXPECT_EQ(RemoveOwnFile("found", opened), DosFileExists);
  EXPECT_TRUE(fs::is_symlink("found"));
  fs::remove("found");
  folder.Write("found", "another\r\n");
  EXPECT_EQ(RemoveOwnFile("found", opened), DosFileExists);
  EXPECT_EQ(folder.Read("found"), "another\r\n");
  fs::remove("found");

  // Still the file that was opened: removed; already gone: nothing to do.
  fs::rename("kept-aside", "found");
  EXPECT_EQ(RemoveOwnFile("found", opened), 0);
  EXPECT_FALSE(folder.Has("found"));
  EXPECT_EQ(RemoveOwnFile("found", opened), 0);
}

TEST(OwnFiles, TheFolderIsListedInByteOrderWithoutDotEntries) {
  TempFolder folder;
  for (const char* name : {"b", "B", "a.save", "KYT.CFG"}) folder.Write(name, "");
  int errorNumber = -1;
  EXPECT_EQ(CurrentFolderNames(errorNumber),
            (std::vector<std::string>{"B", "KYT.CFG", "a.save", "b"}));
  EXPECT_EQ(errorNumber, 0);
  EXPECT_TRUE(NamesMatch("KYT.cfg.SAVE", "kyt.CFG.save"));
  EXPECT_FALSE(NamesMatch("KYT.CFG.save", "KYT.CFG.sav"));
}

}  // namespace
