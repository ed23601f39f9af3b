// SPDX-License-Identifier: MIT
// Opening and reading files.
#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/file_services.h"
#include "platform/file_steps.h"

namespace {

constexpr int ReadingFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Files a test opened while TestedFilesKept stands, each with the name it
// was asked by and the path that name resolved to.
struct KeptFile {
  std::string name;
  std::string path;
  int descriptor = -1;
};
constexpr int MostKeptFiles = 8;
KeptFile keptFiles[MostKeptFiles];
int keptCount = 0;
bool keepingTestedFiles = false;

// Takes the kept descriptor asked by name, or else the one of path (when
// given); -1 when there is none.
int TakeKeptFile(std::string_view name, const std::string* path) {
  for (int i = 0; i < keptCount; ++i) {
    if (keptFiles[i].name != name && (path == nullptr || keptFiles[i].path != *path)) continue;
    const int descriptor = keptFiles[i].descriptor;
    keptFiles[i] = keptFiles[--keptCount];
    return descriptor;
  }
  return -1;
}

// Opens a resolved name for reading without blocking (a FIFO would wait
// for a writer). Returns a descriptor, or -1 with the DOS error set. A name
// of the current folder spelt as it is on disk opens at the first try: the
// open answers what a look at the name would, so the name is matched
// against the folder only when it is not there as written.
int OpenForReading(const ShortText& name, int& errorNumber, std::string& path) {
  const bool plain = IsPlainFileName(name);
  if (plain) {
    path = name.String();
    int descriptor = FileCalls.open(path.c_str(), ReadingFlags, 0);
    if (descriptor >= 0) return descriptor;
    if (errno != ENOENT) {
      errorNumber = DosErrorOf(errno, false);
      return -1;
    }
  }
  ResolvedName resolved = ResolveFileName(name, false, plain);
  if (resolved.errorNumber != 0) {
    errorNumber = resolved.errorNumber;
    return -1;
  }
  path = resolved.path;
  int descriptor = TakeKeptFile({}, &path);
  if (descriptor < 0) descriptor = FileCalls.open(path.c_str(), ReadingFlags, 0);
  if (descriptor < 0) {
    int failure = errno;
    errorNumber =
        failure == ENOENT && resolved.folderMissing ? DosPathNotFound : DosErrorOf(failure, false);
  }
  return descriptor;
}

// Drops whatever is buffered, so it may run only once the buffer is used up. A failure also sets
// atEnd, so later peeks do not try the read again.
void Refill(FileReader& reader) {
  reader.position = 0;
  reader.filled = 0;
  ssize_t got;
  do {
    got = FileCalls.read(reader.descriptor, reader.buffer, sizeof reader.buffer);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    reader.errorNumber = DosErrorOf(errno, false);
    reader.atEnd = true;
  } else if (got == 0) {
    reader.atEnd = true;
  } else {
    reader.filled = static_cast<size_t>(got);
  }
}

// The first CR, LF or Ctrl-Z in [from, to), or to when there is none. Each
// memchr may stop the next one sooner.
const uint8_t* FirstLineEnd(const uint8_t* from, const uint8_t* to) {
  // In "ab\ncd\r" the CR search moves the end to 5, the LF search to 2, and Ctrl-Z is then sought
  // in "ab" only.
  for (const int end : {0x0D, 0x0A, 0x1A}) {
    const void* hit = std::memchr(from, end, static_cast<size_t>(to - from));
    if (hit != nullptr) to = static_cast<const uint8_t*>(hit);
  }
  return to;
}

}  // namespace

TestedFilesKept::TestedFilesKept() {
  keepingTestedFiles = true;
  HoldFolderListing(true);
}

TestedFilesKept::~TestedFilesKept() {
  keepingTestedFiles = false;
  HoldFolderListing(false);
  while (keptCount > 0) FileCalls.close(keptFiles[--keptCount].descriptor);
}

int TryOpenFile(const ShortText& name) {
  int errorNumber = 0;
  std::string path;
  int descriptor = OpenForReading(name, errorNumber, path);
  if (descriptor < 0) return errorNumber;
  if (keepingTestedFiles && keptCount < MostKeptFiles) {
    keptFiles[keptCount++] = {name.String(), path, descriptor};
  } else {
    FileCalls.close(descriptor);
  }
  return 0;
}

int OpenFileReader(FileReader& reader, const ShortText& name) {
  reader.errorNumber = 0;
  reader.atEnd = false;
  reader.position = 0;
  reader.filled = 0;
  reader.identity = FileIdentity();
  int errorNumber = 0;
  std::string path;
  reader.descriptor = TakeKeptFile(name.View(), nullptr);
  if (reader.descriptor < 0) reader.descriptor = OpenForReading(name, errorNumber, path);
  if (reader.descriptor < 0) return errorNumber;

  struct stat status {};
  if (FileCalls.fstat(reader.descriptor, &status) != 0) {
    errorNumber = DosErrorOf(errno, false);
  } else if (!S_ISREG(status.st_mode)) {
    errorNumber = DosAccessDenied;  // a directory, a FIFO, a device
  } else {
    reader.identity = IdentityOfStatus(status);
  }
  if (errorNumber != 0) {
    FileCalls.close(reader.descriptor);
    reader.descriptor = -1;
  }
  return errorNumber;
}

// Returns -1 for the end and for a failed read alike; errorNumber, which CloseFileReader returns,
// tells which.
int PeekFileByte(FileReader& reader) {
  if (reader.position == reader.filled) {
    if (reader.atEnd) return -1;
    Refill(reader);
    if (reader.filled == 0) return -1;
  }
  return reader.buffer[reader.position];
}

// Never refills: it moves only past a byte already buffered, so a peek comes first.
void SkipFileByte(FileReader& reader) {
  if (reader.position < reader.filled) ++reader.position;
}

// Leaves the line end unread, so the caller still has to skip it.
int SkipToLineEnd(FileReader& reader) {
  while (PeekFileByte(reader) >= 0) {
    const uint8_t* end =
        FirstLineEnd(reader.buffer + reader.position, reader.buffer + reader.filled);
    reader.position = static_cast<size_t>(end - reader.buffer);
    if (reader.position < reader.filled) return *end;
  }
  return -1;
}

// A read error recorded earlier wins over a failing close.
int CloseFileReader(FileReader& reader) {
  if (reader.descriptor >= 0 && FileCalls.close(reader.descriptor) != 0 &&
      reader.errorNumber == 0) {
    reader.errorNumber = DosErrorOf(errno, false);
  }
  reader.descriptor = -1;
  return reader.errorNumber;
}

int ReadFileRecord(const ShortText& name, uint8_t* record, size_t size) {
  FileReader reader;
  int errorNumber = OpenFileReader(reader, name);
  if (errorNumber != 0) return errorNumber;
  size_t got = 0;
  while (got < size && PeekFileByte(reader) >= 0) {
    size_t count = reader.filled - reader.position;
    // With size 100, 60 bytes got and 90 buffered, only 40 are copied; a longer file is no error.
    if (count > size - got) count = size - got;
    std::memcpy(record + got, reader.buffer + reader.position, count);
    reader.position += count;
    got += count;
  }
  // Closing first lets a failed read report its own error instead of passing for a short file.
  errorNumber = CloseFileReader(reader);
  if (errorNumber != 0) return errorNumber;
  return got < size ? DosDiskReadError : 0;
}
