// SPDX-License-Identifier: MIT
#include "tests/support/file_faults.h"

#include <cerrno>

#include "platform/file_services.h"

// Stands between the program's file calls and the real ones, so that a test can make one of them
// fail or stop the run there. InjectFileFaults clears the shared log FileFaults and puts
// CountingCalls into FileCalls. Each entry of that table first asks Fails, which records the call
// and decides whether it fails, and normally hands the call on to RealFileCalls. RemoveFileFaults
// restores the real calls but leaves the records for the test to read.
FileFaultLog FileFaults;

namespace {

// True when this call is the one that must fail; then errno is set. At
// the kill point the process "dies" before the call.
bool Fails(const std::string& kind, const std::string& path) {
  // Recorded before the hook and the kill point, so the log also holds a call that is never made.
  FileFaults.callLog.emplace_back(kind, path);
  if (FileFaults.beforeCall) FileFaults.beforeCall(kind);
  // Counts calls of every kind, but only while a kill point is set. The test for equality throws
  // once: with killAt 3 the third call throws and later ones, such as those of a cleanup, pass.
  if (FileFaults.killAt > 0 && ++FileFaults.callsBeforeKill == FileFaults.killAt) {
    throw SimulatedKill{kind + " " + path};
  }
  // Other kinds return before the count: with failKind "read" and failAt 2, the sequence open,
  // read, write, read fails at its last call.
  if (!FileFaults.failKind.empty() && FileFaults.failKind != kind) return false;
  if (++FileFaults.calls != FileFaults.failAt) return false;
  FileFaults.fired = true;
  FileFaults.failedKind = kind;
  FileFaults.failedPath = path;
  // Set last, so that the string copies above can't change it.
  errno = FileFaults.failErrno;
  return true;
}

std::string PathOf(int descriptor) {
  auto found = FileFaults.descriptorPaths.find(descriptor);
  return found == FileFaults.descriptorPaths.end() ? "" : found->second;
}

// The entries match the members of the table by position, so their order must stay that of
// FileCallTable.
const FileCallTable CountingCalls = {
    [](const char* path, int flags, mode_t mode) {
      if (Fails("open", path)) return -1;
      // Recorded even when the real open then fails.
      FileFaults.opens.emplace_back(path, flags);
      int descriptor = RealFileCalls.open(path, flags, mode);
      if (descriptor >= 0) FileFaults.descriptorPaths[descriptor] = path;
      return descriptor;
    },
    [](int descriptor) {
      // Taken before the entry is erased, since Fails needs the path.
      std::string path = PathOf(descriptor);
      FileFaults.descriptorPaths.erase(descriptor);
      // A failed close still closes the descriptor, as on Linux.
      if (Fails("close", path)) {
        RealFileCalls.close(descriptor);
        // Set again, since the real close may have changed it.
        errno = FileFaults.failErrno;
        return -1;
      }
      return RealFileCalls.close(descriptor);
    },
    [](int descriptor, void* buffer, size_t count) -> ssize_t {
      if (Fails("read", PathOf(descriptor))) return -1;
      return RealFileCalls.read(descriptor, buffer, count);
    },
    [](int descriptor, const void* buffer, size_t count) -> ssize_t {
      if (Fails("write", PathOf(descriptor))) return -1;
      return RealFileCalls.write(descriptor, buffer, count);
    },
    [](int descriptor) {
      if (Fails("fsync", PathOf(descriptor))) return -1;
      return RealFileCalls.fsync(descriptor);
    },
    [](int descriptor, struct stat* status) {
      if (Fails("fstat", PathOf(descriptor))) return -1;
      return RealFileCalls.fstat(descriptor, status);
    },
    [](const char* path, struct stat* status) {
      if (Fails("lstat", path)) return -1;
      return RealFileCalls.lstat(path, status);
    },
    [](const char* path, char* buffer, size_t size) -> ssize_t {
      if (Fails("readlink", path)) return -1;
      return RealFileCalls.readlink(path, buffer, size);
    },
    [](const char* path, int mode) {
      if (Fails("access", path)) return -1;
      return RealFileCalls.access(path, mode);
    },
    [](int descriptor, mode_t mode) {
      if (Fails("fchmod", PathOf(descriptor))) return -1;
      return RealFileCalls.fchmod(descriptor, mode);
    },
    [](int descriptor, uid_t owner, gid_t group) {
      if (Fails("fchown", PathOf(descriptor))) return -1;
      return RealFileCalls.fchown(descriptor, owner, group);
    },
    [](const char* from, const char* to) {
      if (Fails("rename", to)) return -1;
      int result = RealFileCalls.rename(from, to);
      if (result == 0) FileFaults.renamedTargets.emplace_back(to);
      return result;
    },
    [](const char* path) {
      if (Fails("unlink", path)) return -1;
      return RealFileCalls.unlink(path);
    },
    [](const char* from, const char* to) {
      if (Fails("link", to)) return -1;
      return RealFileCalls.link(from, to);
    },
    [](const char* path, char* names, size_t size) -> ssize_t {
      if (Fails("llistxattr", path)) return -1;
      return RealFileCalls.llistxattr(path, names, size);
    },
    [](const char* path, const char* name, void* value, size_t size) -> ssize_t {
      if (Fails("lgetxattr", path)) return -1;
      return RealFileCalls.lgetxattr(path, name, value, size);
    },
    [](int descriptor, const char* name, const void* value, size_t size, int flags) {
      if (Fails("fsetxattr", PathOf(descriptor))) return -1;
      return RealFileCalls.fsetxattr(descriptor, name, value, size, flags);
    },
    [](pid_t process, int signalNumber) {
      if (Fails("kill", "")) return -1;
      if (process == FileFaults.goneProcess) {
        errno = ESRCH;
        return -1;
      }
      return RealFileCalls.kill(process, signalNumber);
    },
};

}  // namespace

void InjectKillPoint(int killAt) {
  // Comes first because it replaces the whole log, which would wipe killAt.
  InjectFileFaults(0, 0);
  FileFaults.killAt = killAt;
}

void InjectFileFaults(int failAt, int errnoValue, const std::string& failKind) {
  // Also clears beforeCall, killAt and goneProcess, so a test sets these after this call.
  FileFaults = FileFaultLog();
  FileFaults.failAt = failAt;
  FileFaults.failErrno = errnoValue;
  FileFaults.failKind = failKind;
  FileCalls = CountingCalls;
}

void RemoveFileFaults() {
  FileCalls = RealFileCalls;
  FileFaults.beforeCall = nullptr;
}
