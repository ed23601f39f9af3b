// SPDX-License-Identifier: MIT
#include "app/loaded_lines.h"

#include <iterator>
#include <vector>

namespace {

// One copy per file of ScriptFiles, at the file's place in that table,
// counted from 1 like the file's own lines; made when first asked for.
std::vector<ScriptLine> copies[std::size(ScriptFiles)];

ScriptLine* CopyOf(const ScriptFile& file) {
  std::vector<ScriptLine>& copy = copies[&file - ScriptFiles];
  if (copy.empty()) copy.resize(static_cast<size_t>(file.count) + 1);
  return copy.data();
}

}  // namespace

void KeepLinesAsLoaded() {
  for (const ScriptFile& file : ScriptFiles) {
    ScriptLine* copy = CopyOf(file);
    for (int i = 1; i <= file.count; ++i) copy[i] = file.lines[i];
  }
}

void ForgetLinesAsLoaded() {
  for (const ScriptFile& file : ScriptFiles) {
    ScriptLine* copy = CopyOf(file);
    for (int i = 1; i <= file.count; ++i) copy[i] = ScriptLine();
  }
}

const ScriptLine& LineAsLoaded(ScriptFileId file, int line) { return CopyOf(FileOf(file))[line]; }

const ScriptLine* LinesAsLoaded(ScriptFileId file) { return CopyOf(FileOf(file)); }
