// SPDX-License-Identifier: MIT
#include "app/loaded_lines.h"

#include <iterator>

#include "app/kept_lines.h"

namespace {

// One per file, in the order of ScriptFiles.
KeptLines linesAsLoaded[std::size(ScriptFiles)];

KeptLines& KeptOf(ScriptFileId file) {
  for (size_t i = 0; i < std::size(ScriptFiles); ++i) {
    if (ScriptFiles[i].id == file) return linesAsLoaded[i];
  }
  return linesAsLoaded[0];  // unreachable: every id has its row
}

}  // namespace

void KeepLinesAsLoaded() {
  for (const ScriptFile& file : ScriptFiles) KeepLines(KeptOf(file.id), file.lines, file.count);
}

void ForgetLinesAsLoaded() {
  for (KeptLines& kept : linesAsLoaded) kept = KeptLines();
}

ScriptLine LineAsLoaded(ScriptFileId file, int line) { return KeptLine(KeptOf(file), line); }
