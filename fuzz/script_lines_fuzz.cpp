// SPDX-License-Identifier: MIT
// The line reader of the script files on any bytes, served from memory
// through the file-call table in reads of any size, with interrupted reads
// and, if the input asks for it, a read error at some offset. The lines
// must be exactly those the reading rules give, none longer than 255 bytes;
// a read error must stop the program with error 100 exactly when the
// reader needed a byte at or past it.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "app/script_files.h"
#include "fuzz/fuzz_checks.h"
#include "platform/file_services.h"
#include "platform/program_end.h"
#include "tests/support/reading_rules.h"
#include "tests/support/test_machine.h"

namespace {

constexpr int MemoryDescriptor = 900;

// The file in memory and how its reads go.
struct MemoryFile {
  std::string bytes;
  size_t offset = 0;
  size_t failAt = std::string::npos;  // a read at or past it fails with EIO
  uint32_t sizes = 1;                 // state of the read sizes' generator
  int openCount = 0;
} file;

uint32_t NextRandom() {
  file.sizes ^= file.sizes << 13;
  file.sizes ^= file.sizes >> 17;
  file.sizes ^= file.sizes << 5;
  return file.sizes;
}

int MemoryOpen(const char*, int, mode_t) {
  ++file.openCount;
  file.offset = 0;
  return MemoryDescriptor;
}
int MemoryClose(int) { return 0; }
int MemoryFstat(int, struct stat* status) {
  std::memset(status, 0, sizeof *status);
  status->st_mode = S_IFREG | 0644;
  status->st_size = static_cast<off_t>(file.bytes.size());
  return 0;
}

ssize_t MemoryRead(int, void* buffer, size_t count) {
  uint32_t roll = NextRandom();
  if (roll % 8 == 0) {
    errno = EINTR;
    return -1;
  }
  if (file.offset >= file.failAt) {
    errno = EIO;
    return -1;
  }
  size_t end = file.bytes.size() < file.failAt ? file.bytes.size() : file.failAt;
  size_t left = end - file.offset;
  size_t size = roll % 4 == 1 ? count : 1 + (roll >> 8) % 300;  // short reads as well
  if (size > count) size = count;
  if (size > left) size = left;
  std::memcpy(buffer, file.bytes.data() + file.offset, size);
  file.offset += size;
  return static_cast<ssize_t>(size);
}

// Each file of the set is read with its own count of lines, under its name.
const ScriptFile* fileRead = nullptr;
int lineCount = 0;
std::vector<ScriptLine> readLines;

ShortText NameRead() { return ScriptFileName(*fileRead, FileUse::ReadOrWrite); }
void ReadTheFile() { ReadScriptLines(NameRead(), readLines.data(), lineCount); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // An empty folder, so that the name matching finds no file of its own.
  static TempFolder folder;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  fileRead = &ScriptFiles[input.ConsumeIntegralInRange<size_t>(0, std::size(ScriptFiles) - 1)];
  lineCount = fileRead->count;
  readLines.assign(static_cast<size_t>(lineCount) + 1, ScriptLine("stale"));
  file.sizes = input.ConsumeIntegral<uint32_t>() | 1;
  bool failing = input.ConsumeBool();
  size_t failAt = input.ConsumeIntegral<uint16_t>();
  file.bytes = input.ConsumeRemainingBytesAsString();
  file.failAt = failing ? std::min(failAt, file.bytes.size()) : std::string::npos;
  file.openCount = 0;

  FileCalls.open = MemoryOpen;
  FileCalls.close = MemoryClose;
  FileCalls.read = MemoryRead;
  FileCalls.fstat = MemoryFstat;
  int exitCode = RunProgram(ReadTheFile);
  FileCalls = RealFileCalls;

  FUZZ_CHECK(file.openCount == 1, "opened %d times", file.openCount);
  size_t lastExamined = 0;
  std::vector<std::string> expected = LinesByReadingRules(file.bytes, lineCount, &lastExamined);
  if (file.failAt <= lastExamined) {
    FUZZ_CHECK(exitCode == DosDiskReadError && RunErrorNumber == DosDiskReadError &&
                   RunErrorFile == NameRead(),
               "a read error at %zu of %zu bytes ended with %d", file.failAt, file.bytes.size(),
               exitCode);
    return 0;
  }
  FUZZ_CHECK(exitCode == 0, "reading %zu bytes ended with %d", file.bytes.size(), exitCode);
  for (int i = 1; i <= lineCount; ++i) {
    FUZZ_CHECK(readLines[i].View() == expected[i - 1],
               "line %d of %d: read %d bytes, the rules give %zu", i, lineCount,
               readLines[i].length, expected[i - 1].size());
  }
  FUZZ_CHECK(readLines[0] == ShortText("stale"), "entry 0 was written");
  return 0;
}
