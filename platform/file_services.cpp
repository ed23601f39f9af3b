// SPDX-License-Identifier: MIT
#include "platform/file_services.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

// Binds the call table to the real POSIX functions and turns the errno of a failed call into a DOS
// error number. The initialisers are positional, so their order must match the members of
// FileCallTable; rename and link share a signature, and swapping them would still compile. The
// wrappers leave errno as the call set it, so callers read it at once and pass it to DosErrorOf.
const FileCallTable RealFileCalls = {
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    [](int descriptor) { return ::close(descriptor); },
    [](int descriptor, void* buffer, size_t count) { return ::read(descriptor, buffer, count); },
    [](int descriptor, const void* buffer, size_t count) {
      return ::write(descriptor, buffer, count);
    },
    [](int descriptor) { return ::fsync(descriptor); },
    [](int descriptor, struct stat* status) { return ::fstat(descriptor, status); },
    [](const char* path, struct stat* status) { return ::lstat(path, status); },
    [](const char* path, char* buffer, size_t size) { return ::readlink(path, buffer, size); },
    [](const char* path, int mode) { return ::access(path, mode); },
    [](int descriptor, mode_t mode) { return ::fchmod(descriptor, mode); },
    [](int descriptor, uid_t owner, gid_t group) { return ::fchown(descriptor, owner, group); },
    [](const char* from, const char* to) { return ::rename(from, to); },
    [](const char* path) { return ::unlink(path); },
    [](const char* from, const char* to) { return ::link(from, to); },
    [](const char* path, char* names, size_t size) { return ::llistxattr(path, names, size); },
    [](const char* path, const char* name, void* value, size_t size) {
      return ::lgetxattr(path, name, value, size);
    },
    [](int descriptor, const char* name, const void* value, size_t size, int flags) {
      return ::fsetxattr(descriptor, name, value, size, flags);
    },
    [](pid_t process, int signalNumber) { return ::kill(process, signalNumber); },
};

// A copy, so replacing a member here leaves RealFileCalls intact to restore from.
FileCallTable FileCalls = RealFileCalls;

// Call it only after a failure: 0 is no special case and would come out as error 100 or 101.
int DosErrorOf(int errnoValue, bool writing) {
  switch (errnoValue) {
    // Also what a missing folder gives, so PrepareFile tests for ENOENT itself to answer
    // DosPathNotFound.
    case ENOENT: return DosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return DosPathNotFound;
    case ELOOP: return DosLinkLoop;
    case EMFILE:
    case ENFILE: return DosTooManyOpenFiles;
    // DOS answered "access denied" for anything it could not open as a
    // file: a directory, a device, a write-protected disk.
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case ENXIO:
    case ENODEV:
    // Gives 5, not DosFileExists (80).
    case EEXIST:
    case EBUSY: return DosAccessDenied;
    // These give 101 even when writing is false.
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DosDiskWriteError;
    default: return writing ? DosDiskWriteError : DosDiskReadError;
  }
}
