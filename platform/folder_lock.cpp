// SPDX-License-Identifier: MIT
// One kytcfg per folder. The lock is flock(2) on a descriptor of the folder
// itself: it needs no file in the folder, and the system drops it when the
// process ends by any road, SIGKILL included.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/file_services.h"

namespace {

int lockDescriptor = -1;
int lockFileDescriptor = -1;  // the lock file's, when there is one

// flock cannot say who holds a lock; /proc/locks can. Its lines read
// "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10953186 0 EOF": the holder, then
// the device (major:minor in hex) and inode of the file locked.
pid_t HolderOfFlock(const struct stat& folder) {
  FILE* locks = std::fopen("/proc/locks", "re");
  if (locks == nullptr) return 0;
  pid_t holder = 0;
  char line[256];
  while (holder == 0 && std::fgets(line, sizeof line, locks) != nullptr) {
    char kind[16] = {};
    long process = 0;
    unsigned major = 0;
    unsigned minor = 0;
    unsigned long inode = 0;
    if (std::sscanf(line, "%*d: %15s %*s %*s %ld %x:%x:%lu", kind, &process, &major, &minor,
                    &inode) == 5 &&
        std::string_view(kind) == "FLOCK" && makedev(major, minor) == folder.st_dev &&
        inode == folder.st_ino && process != getpid()) {
      holder = static_cast<pid_t>(process);
    }
  }
  std::fclose(locks);
  return holder;
}

// A folder that may be searched but not listed cannot be opened, so the
// lock is then taken on a file of its own there, made once and never
// removed. A process that can open the folder takes that file's lock too
// when the file is there, so the two kinds of process exclude each other.
constexpr const char* LockFileName = ".kytcfg-lock";

// Locks descriptor; on refusal says who holds it. Returns 0 when locked,
// else EWOULDBLOCK (holder set when known) or the errno of the failure.
int LockOrSayWho(int descriptor, FolderLock& result) {
  if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) return 0;
  int failure = errno;
  struct stat locked {};
  if (failure == EWOULDBLOCK && FileCalls.fstat(descriptor, &locked) == 0) {
    result.holder = HolderOfFlock(locked);
  } else if (failure != EWOULDBLOCK) {
    result.errorNumber = DosErrorOf(failure, false);
  }
  return failure;
}

// The lock file, opened (and made, when create) never through a link;
// -1 with errno set. Anything but a regular file there is refused.
int OpenLockFile(bool create) {
  int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (create ? O_CREAT : 0);
  int descriptor = FileCalls.open(LockFileName, flags, 0644);
  if (descriptor < 0) return -1;
  struct stat status {};
  if (FileCalls.fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    FileCalls.close(descriptor);
    errno = EACCES;
    return -1;
  }
  return descriptor;
}

}  // namespace

FolderLock AcquireFolderLock() {
  FolderLock result;
  if (lockDescriptor >= 0) {
    result.acquired = true;
    return result;
  }
  int descriptor = FileCalls.open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  bool folderOpened = descriptor >= 0;
  if (!folderOpened && errno == EACCES) descriptor = OpenLockFile(true);
  if (descriptor < 0) {
    result.errorNumber = DosErrorOf(errno, false);
    return result;
  }
  if (LockOrSayWho(descriptor, result) != 0) {
    FileCalls.close(descriptor);
    return result;
  }
  int fileDescriptor = folderOpened ? OpenLockFile(false) : -1;
  if (fileDescriptor >= 0 && LockOrSayWho(fileDescriptor, result) != 0) {
    FileCalls.close(fileDescriptor);
    FileCalls.close(descriptor);
    return result;
  }
  lockDescriptor = descriptor;
  lockFileDescriptor = fileDescriptor;
  result.acquired = true;
  return result;
}

void ReleaseFolderLock() {
  if (lockDescriptor < 0) return;
  FileCalls.close(lockDescriptor);
  if (lockFileDescriptor >= 0) FileCalls.close(lockFileDescriptor);
  lockDescriptor = -1;
  lockFileDescriptor = -1;
}
