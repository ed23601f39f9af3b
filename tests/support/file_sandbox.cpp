// SPDX-License-Identifier: MIT
#include "tests/support/file_sandbox.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/file_services.h"

// Puts checks in front of the open, rename and unlink calls in FileCalls and hands what they let
// through to the table saved in outside. The other calls stay as they were, so a write to a
// descriptor is judged only when it is opened. ReadFolder and FolderDifference serve to compare a
// folder's contents at two moments.
int SandboxRefusals = 0;
int SandboxWrites = 0;

namespace {

FileCallTable outside = RealFileCalls;

bool InThisFolder(const char* path) { return std::strchr(path, '/') == nullptr; }

bool SafeToRead(const char* path) {
  struct stat status {};
  // stat follows links, so a link is judged by what it leads to.
  if (InThisFolder(path) || stat(path, &status) != 0) return true;  // a missing one fails by itself
  return S_ISREG(status.st_mode) || S_ISDIR(status.st_mode);
}

int Refuse() {
  ++SandboxRefusals;
  errno = EACCES;
  return -1;
}

int SandboxedOpen(const char* path, int flags, mode_t mode) {
  // O_CREAT and O_TRUNC count as writing even without write access, as they can change the folder.
  bool writing = (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
  if (writing ? !InThisFolder(path) : !SafeToRead(path)) return Refuse();
  if (writing) ++SandboxWrites;
  return outside.open(path, flags, mode);
}

int SandboxedRename(const char* from, const char* to) {
  // Both names matter: a rename removes one and may replace the other.
  if (!InThisFolder(from) || !InThisFolder(to)) return Refuse();
  ++SandboxWrites;
  return outside.rename(from, to);
}

int SandboxedUnlink(const char* path) {
  if (!InThisFolder(path)) return Refuse();
  ++SandboxWrites;
  return outside.unlink(path);
}

}  // namespace

void EnterFileSandbox() {
  // Entering twice without leaving would put the sandbox's own functions here, and they would then
  // call themselves without end.
  outside = FileCalls;
  SandboxRefusals = 0;
  SandboxWrites = 0;
  FileCalls.open = SandboxedOpen;
  FileCalls.rename = SandboxedRename;
  FileCalls.unlink = SandboxedUnlink;
}

void LeaveFileSandbox() { FileCalls = outside; }

FolderContents ReadFolder(const std::filesystem::path& folder) {
  FolderContents contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string bytes;
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream read;
      read << in.rdbuf();
      bytes = read.str();
    }
    contents[entry.path().filename().string()] = bytes;
  }
  return contents;
}

std::string FolderDifference(const FolderContents& expected, const FolderContents& actual) {
  std::string report;
  for (const auto& [name, bytes] : expected) {
    auto found = actual.find(name);
    if (found == actual.end()) {
      report += "missing: " + name + "\n";
    } else if (found->second != bytes) {
      report += "changed: " + name + " (" + std::to_string(found->second.size()) + " bytes, " +
                std::to_string(bytes.size()) + " expected)\n";
    }
  }
  // The first loop can't see names that only actual holds.
  for (const auto& [name, bytes] : actual) {
    if (expected.count(name) == 0) report += "new: " + name + "\n";
  }
  return report;
}
