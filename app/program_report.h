// SPDX-License-Identifier: MIT
#pragma once
// What stderr says when a run ends early: the screen said which file, this
// says which folder too, for every mode of the program.
#include "platform/short_text.h"

// The first file start-up stops at, as its "not found" message names it;
// empty when every required file is there.
ShortText FirstMissingFile();
// After RunProgram: a run-time error's report and a missing file's name,
// each with the folder, on stderr; nothing for any other end.
void ReportProgramEnd(int exitCode);
// The exit code to end with once stdout is flushed: a script reading the
// output must not take a full disk or a closed pipe for success, so an
// output that could not be written all is said on stderr and turns a 0
// or a 1 (a result of --check or --diff) into 101 (disk write error).
int WithOutputWritten(int exitCode);
