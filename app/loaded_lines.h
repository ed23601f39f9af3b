// SPDX-License-Identifier: MIT
#pragma once
// The script files' lines as they were read at start-up, kept aside so that
// what was changed can be told at the end (and what a save would change,
// before it).
#include "app/script_file_set.h"

// Copies every table as it stands now; LoadScriptFiles calls it last.
void KeepLinesAsLoaded();
// Every copy empty, as before the first load.
void ForgetLinesAsLoaded();
// Line `line` (from 1) of a file as it was loaded; empty before a load.
ScriptLine LineAsLoaded(ScriptFileId file, int line);
