// SPDX-License-Identifier: MIT
#include "app/folder_session.h"

#include <cstdio>
#include <string>

#include "platform/exit_codes.h"
#include "platform/file_services.h"
#include "platform/program_end.h"

int TakeScriptFolder() {
  FolderLock lock = AcquireFolderLock();
  if (lock.errorNumber != 0) {
    std::fprintf(stderr, "kytcfg: cannot lock this folder: error %d (%s)\n", lock.errorNumber,
                 DosErrorMeaning(lock.errorNumber));
    return lock.errorNumber;
  }
  if (!lock.acquired) {
    if (lock.holder > 0) {
      std::fprintf(stderr, "kytcfg: this folder is being edited by another kytcfg (process %d)\n",
                   static_cast<int>(lock.holder));
    } else {
      std::fputs("kytcfg: this folder is being edited by another kytcfg\n", stderr);
    }
    return ExitBadUsage;
  }
  RepairReport repair = RepairInterruptedSave();
  for (const std::string& line : repair.lines) std::fprintf(stderr, "%s\n", line.c_str());
  if (repair.errorNumber != 0) {
    std::fprintf(stderr,
                 "kytcfg: an interrupted save could not be put right: error %d (%s); "
                 "nothing was read\n",
                 repair.errorNumber, DosErrorMeaning(repair.errorNumber));
    return repair.errorNumber;
  }
  return 0;
}
