// SPDX-License-Identifier: MIT
#include "app/folder_session.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/script_file_set.h"
#include "app/value_text.h"
#include "platform/exit_codes.h"
#include "platform/file_services.h"
#include "platform/program_end.h"

// Claims the current folder for this run and settles an interrupted save before the caller reads
// anything. Both steps return 0 to go on or an exit code, after telling the reason on stderr. A
// lock that failed with an error is told apart from one held by another process, whose number is
// given only when it is known.
int TakeFolderLock() {
  FolderLock lock = AcquireFolderLock();
  if (lock.acquired) return 0;
  std::string folder = FolderShown();
  if (lock.errorNumber != 0) {
    std::fprintf(stderr, "kytcfg: cannot lock %s: error %d (%s)\n", folder.c_str(),
                 lock.errorNumber, DosErrorMeaning(lock.errorNumber));
    return lock.errorNumber;
  }
  if (lock.holder > 0) {
    std::fprintf(stderr, "kytcfg: %s is being edited by another kytcfg (process %d)\n",
                 folder.c_str(), static_cast<int>(lock.holder));
  } else {
    std::fprintf(stderr, "kytcfg: %s is being edited by another kytcfg\n", folder.c_str());
  }
  return ExitBadUsage;
}

int TakeScriptFolder() {
  // The lock comes first, so that the repair can't touch files another kytcfg is still saving.
  int locked = TakeFolderLock();
  if (locked != 0) return locked;
  RepairReport repair = RepairInterruptedSave(IsScriptSetFileName);
  // Printed before the error is looked at, so a failed repair still tells what it found.
  for (const std::string& line : repair.lines) std::fprintf(stderr, "%s\n", line.c_str());
  if (repair.errorNumber != 0) {
    std::fprintf(stderr,
                 "kytcfg: an interrupted save in %s could not be put right: error %d (%s); "
                 "nothing was read\n",
                 FolderShown().c_str(), repair.errorNumber, DosErrorMeaning(repair.errorNumber));
    return repair.errorNumber;
  }
  return 0;
}

std::string FolderShown() {
  char path[4096];
  // Messages need some name even if the path can't be had, for instance when it doesn't fit the
  // buffer.
  if (getcwd(path, sizeof path) == nullptr) return "the current folder";
  return EscapedValue(path);
}
