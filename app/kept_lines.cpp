// SPDX-License-Identifier: MIT
#include "app/kept_lines.h"

#include <string_view>

namespace {

std::string_view KeptView(const KeptLines& kept, int line) {
  if (line < 1 || static_cast<size_t>(line) >= kept.ends.size()) return {};
  const uint16_t start = kept.ends[line - 1];
  return std::string_view(kept.bytes).substr(start, kept.ends[line] - start);
}

}  // namespace

void KeepLines(KeptLines& kept, const ScriptLine* lines, int count) {
  kept.bytes.clear();
  kept.ends.assign(1, 0);
  for (int i = 1; i <= count; ++i) {
    kept.bytes += lines[i].View();
    // Ends have 16 bits, so the lines kept together may hold at most 65535 bytes.
    kept.ends.push_back(static_cast<uint16_t>(kept.bytes.size()));
  }
}

ScriptLine KeptLine(const KeptLines& kept, int line) {
  // An empty view may hold no pointer at all, which no copy may be given.
  const std::string_view view = KeptView(kept, line);
  return view.empty() ? ScriptLine() : ScriptLine(view);
}

bool SameAsKept(const KeptLines& kept, const ScriptLine* lines, int count) {
  for (int i = 1; i <= count; ++i) {
    if (lines[i].View() != KeptView(kept, i)) return false;
  }
  return true;
}
