// SPDX-License-Identifier: MIT
// What a file was when it was read, to tell at the save whether another
// program has replaced or changed it since.
#include <fcntl.h>

#include "platform/file_services.h"

FileIdentity IdentityOfStatus(const struct stat& status) {
  FileIdentity identity;
  identity.exists = true;
  identity.device = status.st_dev;
  identity.inode = status.st_ino;
  identity.size = status.st_size;
  identity.modified = status.st_mtim;
  return identity;
}

bool SameFileIdentity(const FileIdentity& a, const FileIdentity& b) {
  if (a.exists != b.exists) return false;
  if (!a.exists) return true;
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
}

FileIdentity IdentifyFile(const ShortText& name) {
  ResolvedName resolved = ResolveFileName(name, false);
  if (resolved.errorNumber != 0 || resolved.path.empty()) return {};
  // O_PATH: the file's status needs no permission to read it, and opens
  // no FIFO or device.
  int descriptor = FileCalls.open(resolved.path.c_str(), O_PATH | O_CLOEXEC, 0);
  if (descriptor < 0) return {};
  struct stat status {};
  FileIdentity identity;
  if (FileCalls.fstat(descriptor, &status) == 0) identity = IdentityOfStatus(status);
  FileCalls.close(descriptor);
  return identity;
}

bool ChangedSinceRead(const ShortText& name, const FileIdentity& whenRead) {
  return !SameFileIdentity(IdentifyFile(name), whenRead);
}
