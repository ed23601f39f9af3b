// SPDX-License-Identifier: MIT
#include "platform/own_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_steps.h"

namespace {

// Lists the current folder, opens a file for reading only if it passes as the user's own, and
// removes a file only while its name still leads to the expected one. Opening judges the status of
// the descriptor and leaves descriptor and identity in the reader. Removal compares device and
// inode with the identity it is given.
OwnFileVerdict VerdictOfStatus(const struct stat& status, off_t maxBytes) {
  if (S_ISDIR(status.st_mode)) return OwnFileVerdict::Folder;
  if (!S_ISREG(status.st_mode)) return OwnFileVerdict::NotRegular;
  if (status.st_uid != geteuid()) return OwnFileVerdict::OtherOwner;
  if (status.st_nlink != 1) return OwnFileVerdict::OtherLinks;
  if (status.st_size > maxBytes) return OwnFileVerdict::TooLong;
  return OwnFileVerdict::Own;
}

// Overwrites the descriptor without closing it, so a reader must be closed before it is used
// again.
void ResetReader(FileReader& reader) {
  reader.descriptor = -1;
  reader.errorNumber = 0;
  reader.atEnd = false;
  reader.position = 0;
  reader.filled = 0;
  reader.identity = FileIdentity();
}

}  // namespace

std::vector<std::string> CurrentFolderNames(int& errorNumber) {
  int failure = 0;
  std::vector<std::string> names;
  for (const std::string& name : CurrentFolderEntries(failure).names) {
    if (name != "." && name != "..") names.push_back(name);
  }
  errorNumber = failure != 0 ? DosErrorOf(failure, false) : 0;
  // A folder's entries come in no set order; sorting makes the result repeatable.
  std::ranges::sort(names);
  return names;
}

OwnFile OpenOwnFile(FileReader& reader, const std::string& name, off_t maxBytes) {
  ResetReader(reader);
  // O_NOFOLLOW: a link is refused with ELOOP, never opened; O_NONBLOCK: a
  // FIFO opens at once instead of waiting for a writer; O_NOCTTY: a
  // terminal device never becomes the program's.
  int descriptor =
      FileCalls.open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (descriptor < 0) {
    int failure = errno;
    if (failure == ELOOP) return {OwnFileVerdict::SymbolicLink, 0};
    if (failure == ENOENT) return {OwnFileVerdict::Gone, 0};
    return {OwnFileVerdict::Unreadable, DosErrorOf(failure, false)};
  }
  // Asking the descriptor, not the name, judges the very file that was opened, even if the name
  // has since been given to another.
  struct stat status {};
  if (FileCalls.fstat(descriptor, &status) != 0) {
    // Saved first, because close may change errno.
    int failure = errno;
    FileCalls.close(descriptor);
    return {OwnFileVerdict::Unreadable, DosErrorOf(failure, false)};
  }
  OwnFileVerdict verdict = VerdictOfStatus(status, maxBytes);
  if (verdict != OwnFileVerdict::Own) {
    FileCalls.close(descriptor);
    return {verdict, 0};
  }
  // Only here does the reader take over the descriptor; after every other verdict it stays at -1.
  reader.descriptor = descriptor;
  reader.identity = IdentityOfStatus(status);
  return {OwnFileVerdict::Own, 0};
}

const char* OwnFileVerdictText(OwnFileVerdict verdict) {
  switch (verdict) {
    case OwnFileVerdict::Own: return "";
    case OwnFileVerdict::Gone: return "gone";
    case OwnFileVerdict::SymbolicLink: return "a symbolic link";
    case OwnFileVerdict::Folder: return "a folder";
    case OwnFileVerdict::NotRegular: return "not a regular file";
    case OwnFileVerdict::OtherOwner: return "another user's file";
    case OwnFileVerdict::OtherLinks: return "a file with other links";
    case OwnFileVerdict::TooLong: return "longer than kytcfg writes it";
    case OwnFileVerdict::Unreadable: return "unreadable";
  }
  return "";
}

// A name already gone counts as success. If another file has taken the name, it is left alone and
// DosFileExists is returned.
int RemoveOwnFile(const std::string& name, const FileIdentity& identity) {
  struct stat status {};
  // lstat looks at a link itself, so a link to the expected file is refused as not regular.
  if (FileCalls.lstat(name.c_str(), &status) != 0) {
    return errno == ENOENT ? 0 : DosErrorOf(errno, true);
  }
  FileIdentity now = IdentityOfStatus(status);
  if (!S_ISREG(status.st_mode) || now.device != identity.device || now.inode != identity.inode) {
    return DosFileExists;
  }
  if (FileCalls.unlink(name.c_str()) != 0) return DosErrorOf(errno, true);
  return 0;
}
