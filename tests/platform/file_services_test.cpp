// SPDX-License-Identifier: MIT
// The file services on a real disk, in a fresh folder per test: names in
// any case, DOS error numbers and the reader.
#include "platform/file_services.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/file_faults.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;

// Writes a file in the current directory (the test's folder).
void WriteHere(const std::string& name, const std::string& bytes) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file, so the bytes can be read by the very next call.
  std::ofstream(name, std::ios::binary) << bytes;
}

class FileServices : public ::testing::Test {
 protected:
  // Some tests end with faults still installed; removing them here keeps them from reaching the
  // next test.
  void TearDown() override { RemoveFileFaults(); }

  TempFolder folder;
};

using Names = std::vector<std::string>;

// ---- names ------------------------------------------------------------

TEST_F(FileServices, NamesMatchWithoutRegardToCase) {
  struct Case {
    const char* what;
    Names onDisk;
    std::string_view asked;
    const char* path;
  };
  // Where no name matches exactly, byte order decides: 'K' (0x4B) sorts before 'k' (0x6B), so
  // "Kyt.cfg" wins over "kYT.CFG".
  const Case cases[] = {
      {"other case", {"kyt.cfg"}, "KYT.CFG", "kyt.cfg"},
      {"exact match first", {"KYT.CFG", "kyt.cfg"}, "kyt.cfg", "kyt.cfg"},
      {"else first in byte order", {"kYT.CFG", "Kyt.cfg"}, "KYT.CFG", "Kyt.cfg"},
      {"no match: as written", {"KYT.SPL"}, "KYT.CFG", "KYT.CFG"},
      {"folders too", {"Maps/Dungeon.mov"}, "MAPS/dungeon.MOV", "Maps/Dungeon.mov"},
      {"dot folder", {"KYT.CFG"}, "./kyt.cfg", "./KYT.CFG"},
      {"only ASCII letters fold", {"\x8e.MOV"}, "\x84.MOV", "\x84.MOV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own folder, or a name left by an earlier case could match. It also
    // becomes the current directory, which the relative names are resolved against.
    TempFolder scratch;
    for (const std::string& name : c.onDisk) {
      fs::create_directories((scratch.Path() / name).parent_path());
      scratch.Write(name, "x");
    }
    ResolvedName resolved = ResolveFileName(ShortText(c.asked), false);
    EXPECT_EQ(resolved.path, c.path);
    // A name that matches nothing is no error as long as its folder exists: the "no match" case
    // passes here too.
    EXPECT_FALSE(resolved.folderMissing);
    EXPECT_EQ(resolved.errorNumber, 0);
  }
}

// A NUL does not end a name: a name holding one names no file at all, not
// the file that the bytes before it name, for every service.
TEST_F(FileServices, ANameHoldingANulNamesNoFile) {
  folder.Write("KYT.CFG", "x");
  // The explicit length of 9 (seven letters and dot, the NUL, the x) carries the NUL into the
  // view. Without it the view would end at the NUL and name the existing KYT.CFG.
  const ShortText withNul(std::string_view("kyt.cfg\0x", 9));
  EXPECT_EQ(ResolveFileName(withNul, false).errorNumber, DosPathNotFound);
  EXPECT_EQ(ResolveFileName(withNul, false).path, "");
  EXPECT_EQ(TryOpenFile(withNul), DosPathNotFound);
  FileReader reader;
  EXPECT_EQ(OpenFileReader(reader, withNul), DosPathNotFound);
  CloseFileReader(reader);
  EXPECT_FALSE(IdentifyFile(withNul).exists);
  const FileContent content{withNul, "new\r\n"};
  EXPECT_EQ(SaveFileSet(&content, 1).errorNumber, DosPathNotFound);
  EXPECT_EQ(CreatePrivateFile(withNul, "new"), DosPathNotFound);
  EXPECT_EQ(folder.Read("KYT.CFG"), "x");
  // One entry means that neither the save nor the private file created anything under the
  // shortened name.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

// ---- opening and reading ------------------------------------------------

TEST_F(FileServices, OpenFailuresGiveDosErrorNumbers) {
  struct Case {
    const char* what;
    void (*setUp)();
    const char* name;
    int tryOpen;  // what FileExists sees
    int reader;   // what a read sees
  };
  // A directory and a FIFO count as present (0) but cannot be read (5), so the two columns differ
  // only there.
  const Case cases[] = {
      {"a file", [] { WriteHere("KYT.CFG", "x"); }, "KYT.CFG", 0, 0},
      {"missing file", [] {}, "KYT.CFG", 2, 2},
      {"missing folder", [] {}, "NOFOLDER/KYT.CFG", 3, 3},
      {"a file where a folder should be", [] { WriteHere("MAPS", "x"); }, "maps/X.MOV", 3, 3},
      {"a directory", [] { fs::create_directory("KYT.CFG"); }, "kyt.cfg", 0, 5},
      {"a FIFO never hangs", [] { mkfifo("KYT.CFG", 0666); }, "KYT.CFG", 0, 5},
      {"a dangling link", [] { ASSERT_EQ(symlink("gone.cfg", "KYT.CFG"), 0); }, "KYT.CFG", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder scratch;
    // This must follow the creation of scratch, since the setup functions create their files in
    // the current directory.
    c.setUp();
    EXPECT_EQ(TryOpenFile(c.name), c.tryOpen);
    FileReader reader;
    EXPECT_EQ(OpenFileReader(reader, c.name), c.reader);
    CloseFileReader(reader);
  }
}

TEST_F(FileServices, FailedCallsGiveDosErrorNumbers) {
  struct Case {
    const char* call;
    int errnoValue;
    int expected;
  };
  const Case cases[] = {
      {"open", EMFILE, 4}, {"open", ENFILE, 4}, {"open", EACCES, 5}, {"open", EROFS, 5},
      {"read", EIO, 100},  {"fstat", EIO, 100}, {"close", EIO, 100},
  };
  // The file is longer than the record, because a file that is too short gives 100 as well and
  // would hide which cause was reported.
  folder.Write("KYT.HLP", std::string(6000, 'h'));
  uint8_t record[5600];
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + strerror(c.errnoValue));
    InjectFileFaults(1, c.errnoValue, c.call);
    EXPECT_EQ(ReadFileRecord("KYT.HLP", record, sizeof record), c.expected);
    // Shows that the chosen call was really made and failed, so the error number comes from it.
    EXPECT_TRUE(FileFaults.fired);
  }
}

TEST_F(FileServices, ReaderHandsOutEveryByteAcrossItsBlocks) {
  std::string bytes;
  // As 7 and 256 share no factor, every byte value occurs, including 0, 0x1A and 0xFF, which must
  // not be taken for the end. 40000 bytes fill two blocks of 16384 and 7232 bytes of a third.
  for (int i = 0; i < 40000; ++i) bytes += static_cast<char>(i * 7 % 256);
  folder.Write("BIG", bytes);
  FileReader reader;
  ASSERT_EQ(OpenFileReader(reader, "big"), 0);
  std::string got;
  for (int byte; (byte = PeekFileByte(reader)) >= 0; SkipFileByte(reader)) {
    got += static_cast<char>(byte);
  }
  EXPECT_EQ(PeekFileByte(reader), -1);
  EXPECT_EQ(CloseFileReader(reader), 0);
  EXPECT_TRUE(got == bytes);
}

// The skip stops at the first of the three line ends wherever it falls
// against the 16 KB blocks, leaves it to be taken, and reads on from there.
TEST_F(FileServices, SkipToLineEndStopsAtTheFirstEndInAnyBlock) {
  struct Case {
    size_t before;  // bytes before the end
    std::string end;
    int expected;
  };
  // 16383, 16384 and 16385 put the end on the last byte of the first block and on the first and
  // second bytes of the next. With an empty end, the skip runs through "tail" to the end of the
  // file and gives -1.
  const Case cases[] = {
      {0, "\r", '\r'},       {1, "\n", '\n'},       {16383, "\x1a", 0x1A},
      {16384, "\r\n", '\r'}, {16385, "\n\r", '\n'}, {100000, "\x1a\r", 0x1A},
      {250000, "\n", '\n'},  {40000, "", -1},       {0, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " bytes, then " + std::to_string(c.expected));
    // Bytes that are no line end but sit beside the ends in value.
    std::string bytes;
    for (size_t i = 0; i < c.before; ++i) bytes += "\x0b\x0c\x0e\x19\x1bx"[i % 6];
    WriteHere("LONG", bytes + c.end + "tail");
    FileReader reader;
    ASSERT_EQ(OpenFileReader(reader, "LONG"), 0);
    EXPECT_EQ(SkipToLineEnd(reader), c.expected);
    EXPECT_EQ(PeekFileByte(reader), c.expected);
    std::string rest;
    for (int byte; (byte = PeekFileByte(reader)) >= 0; SkipFileByte(reader)) {
      rest += static_cast<char>(byte);
    }
    // Only the first end character stops the skip, so for "\r\n" the rest is still "\r\ntail".
    EXPECT_EQ(rest, c.expected < 0 ? "" : c.end + "tail");
    EXPECT_EQ(CloseFileReader(reader), 0);
  }
}

TEST_F(FileServices, SkipToLineEndStopsAtAFailedRead) {
  WriteHere("LONG", std::string(50000, 'x') + "\r\n");
  // The first block holds only x, so the skip has to ask for a second one, and that read fails
  // long before the line end at offset 50000.
  InjectFileFaults(2, EIO, "read");
  FileReader reader;
  ASSERT_EQ(OpenFileReader(reader, "LONG"), 0);
  EXPECT_EQ(SkipToLineEnd(reader), -1);
  EXPECT_TRUE(FileFaults.fired);
  // The skip gives -1 for a failed read just as for the end of the file; the result of the close
  // tells them apart, 100 here and 0 after a clean end.
  EXPECT_EQ(CloseFileReader(reader), 100);
}

// A record takes the first bytes of its file, across the reader's 16 KB
// blocks; a file shorter than the record is a read error.
TEST_F(FileServices, RecordHoldsTheFirstBytesOfItsFile) {
  struct Case {
    size_t fileSize;
    size_t recordSize;
    int expected;
  };
  const Case cases[] = {
      {5600, 5600, 0}, {5599, 5600, 100}, {0, 5600, 100}, {40000, 17000, 0}, {16384, 16384, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fileSize) + " bytes into " + std::to_string(c.recordSize));
    std::string bytes;
    // The pattern repeats every 251 bytes, which does not divide 16384: the second block starts 69
    // bytes into the pattern, so a block delivered twice would show.
    for (size_t i = 0; i < c.fileSize; ++i) bytes += static_cast<char>(i * 13 % 251);
    folder.Write("KYT.HLP", bytes);
    // The filler marks what the read left alone. With 5599 bytes for a record of 5600, the first
    // 5599 must be the file's, although the result is 100, and the last must still be 0xEE.
    std::vector<uint8_t> record(c.recordSize, 0xEE);
    EXPECT_EQ(ReadFileRecord("KYT.HLP", record.data(), record.size()), c.expected);
    const size_t kept = std::min(c.fileSize, c.recordSize);
    EXPECT_TRUE(
        std::equal(record.begin(), record.begin() + kept, bytes.begin(),
                   [](uint8_t got, char byte) { return got == static_cast<uint8_t>(byte); }));
    EXPECT_TRUE(
        std::all_of(record.begin() + kept, record.end(), [](uint8_t b) { return b == 0xEE; }));
  }
}

TEST_F(FileServices, RecordIsReadWithReadAccessOnly) {
  folder.Write("KYT.HLP", std::string(5600, 'h'));
  // With zeros no call fails; the calls are only recorded, which fills the list of opens checked
  // below.
  InjectFileFaults(0, 0);
  uint8_t record[5600];
  ASSERT_EQ(ReadFileRecord("KYT.HLP", record, sizeof record), 0);
  ASSERT_EQ(FileFaults.opens.size(), 1u);
  // The mask drops other open flags. O_RDONLY is zero on Linux, so it has to be compared with the
  // masked value and cannot be tested as a bit.
  EXPECT_EQ(FileFaults.opens[0].second & O_ACCMODE, O_RDONLY);
}

}  // namespace
