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
