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

}  // namespace

FolderLock AcquireFolderLock() {
  FolderLock result;
  if (lockDescriptor >= 0) {
    result.acquired = true;
    return result;
  }
  int descriptor = FileCalls.open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (descriptor < 0) {
    result.errorNumber = DosErrorOf(errno, false);
    return result;
  }
  if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
    lockDescriptor = descriptor;
    result.acquired = true;
    return result;
  }
  int failure = errno;
  struct stat folder {};
  if (failure == EWOULDBLOCK && FileCalls.fstat(descriptor, &folder) == 0) {
    result.holder = HolderOfFlock(folder);
  } else if (failure != EWOULDBLOCK) {
    result.errorNumber = DosErrorOf(failure, false);
  }
  FileCalls.close(descriptor);
  return result;
}

void ReleaseFolderLock() {
  if (lockDescriptor < 0) return;
  FileCalls.close(lockDescriptor);
  lockDescriptor = -1;
}
