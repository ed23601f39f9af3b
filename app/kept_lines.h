// SPDX-License-Identifier: MIT
#pragma once
// Lines of a script file kept aside, as loaded or as last read or saved,
// in the room they take: their bytes one after the other and where each
// ends. A copy costs what the lines hold, not 256 bytes a line, and a
// table that is never kept touches no memory.
#include <cstdint>
#include <string>
#include <vector>

#include "app/script_file_set.h"

struct KeptLines {
  std::string bytes;
  std::vector<uint16_t> ends;  // ends[i] is where line i ends; ends[0] is 0
};

// Keeps lines 1 to count of a table counted from 1.
void KeepLines(KeptLines& kept, const ScriptLine* lines, int count);
// Line `line` (from 1) as kept; empty where none was.
ScriptLine KeptLine(const KeptLines& kept, int line);
// True when lines 1 to count are the lines kept.
bool SameAsKept(const KeptLines& kept, const ScriptLine* lines, int count);
