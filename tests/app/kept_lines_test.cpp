// SPDX-License-Identifier: MIT
// Lines kept aside in the room they take read back byte for byte, and any
// change of one line, its length or its bytes, is told from them.
#include "app/kept_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// A table counted from 1, as the script files' tables are.
std::vector<ScriptLine> TableOf(const std::vector<std::string>& lines) {
  std::vector<ScriptLine> table(1);
  for (const std::string& line : lines) table.emplace_back(line);
  return table;
}

TEST(KeptLines, ReadBackAsKept) {
  const std::vector<std::string> lines = {"", "Tamsin Harrow", "a\0b\r\n"s, std::string(255, 'x'),
                                          "", "\xff\x10|c"};
  const std::vector<ScriptLine> table = TableOf(lines);
  KeptLines kept;
  KeepLines(kept, table.data(), static_cast<int>(lines.size()));
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(KeptLine(kept, static_cast<int>(i + 1)).String(), lines[i]);
  }
  EXPECT_TRUE(SameAsKept(kept, table.data(), static_cast<int>(lines.size())));
  // Lines past those kept, and line 0, read as empty.
  EXPECT_TRUE(KeptLine(kept, 0).Empty());
  EXPECT_TRUE(KeptLine(kept, static_cast<int>(lines.size()) + 1).Empty());
  EXPECT_TRUE(KeptLine(KeptLines(), 1).Empty());
}

TEST(KeptLines, AnyChangedLineIsTold) {
  const std::vector<std::string> lines = {"north", "", "east", std::string(255, 'y')};
  struct Case {
    int line;
    std::string now;
  };
  const Case cases[] = {
      {1, "North"},
      {1, "nort"},
      {1, "north "},
      {2, " "},
      {3, "eas\0"s},
      {4, ""},
      {4, std::string(254, 'y')},
  };
  KeptLines kept;
  const std::vector<ScriptLine> table = TableOf(lines);
  KeepLines(kept, table.data(), static_cast<int>(lines.size()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<ScriptLine> changed = table;
    changed[static_cast<size_t>(c.line)] = ScriptLine(c.now);
    EXPECT_FALSE(SameAsKept(kept, changed.data(), static_cast<int>(lines.size())));
  }
  // Keeping again replaces what was kept.
  std::vector<ScriptLine> changed = table;
  changed[1] = ScriptLine("south");
  KeepLines(kept, changed.data(), static_cast<int>(lines.size()));
  EXPECT_TRUE(SameAsKept(kept, changed.data(), static_cast<int>(lines.size())));
  EXPECT_EQ(KeptLine(kept, 1).String(), "south");
}

}  // namespace
