// SPDX-License-Identifier: MIT
#pragma once
// A whole run of the program on the fixture folder, watched key by key
// through AfterKeyRead, and the checks of how it ended. Used by the key
// storm and the fuzz target of key sequences, which type anything at all.
#include <cstdint>
#include <string>

#include "tests/support/file_sandbox.h"

struct RunWatch {
  int keysRead = 0;
  // The flags that decide the save, as they stood at the last key read.
  bool changesMade = false;
  bool saveOnExit = false;
  int64_t lastKeyMs = 0;
  std::string fault;             // the first fault seen, "" while none
  void (*everyKey)() = nullptr;  // the caller's own check after each key
};
extern RunWatch Watch;

// A fresh Watch, hooked to every key read: the cursor must stay on the
// screen and no file may be written (the file sandbox counts the calls).
void StartRunWatch();

// The fault of a run's end, or "". A run ends with exit code 0, or with a
// run-time error on a movement name that names no file in this folder (a
// "/", a NUL or a control byte in it), when the user quit after the save
// it stopped, changing nothing. A run that quit without a change pending
// with saving on leaves the folder as it was; one that timed out adds only
// the recovery files of the files whose lines changed; one that quit with
// both replaces exactly the five files with the tables in their written
// form (exact line counts, CR LF).
std::string CheckRunEnd(int exitCode, const FolderContents& before, const FolderContents& after);
