// SPDX-License-Identifier: MIT
// The one table of capabilities: each standard row stands where the
// system's terminfo library has its name (a name at the wrong place, or
// one that is no standard name of its kind, would read as absent), each
// row of the entry's own is no standard name, and each row fills one field
// of its kind.
#include "terminal/capability_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

// After the program's headers: term.h defines macros of common words.
#include <term.h>

namespace {

// The library's standard names of a kind, in their order, nullptr-ended.
NCURSES_CONST char* const* NamesOf(CapabilityKind kind) {
  if (kind == CapabilityKind::Flag) return boolnames;
  if (kind == CapabilityKind::Number) return numnames;
  return strnames;
}

bool IsStandardName(const char* name) {
  for (CapabilityKind kind :
       {CapabilityKind::Flag, CapabilityKind::Number, CapabilityKind::String}) {
    for (NCURSES_CONST char* const* n = NamesOf(kind); *n != nullptr; ++n) {
      if (std::strcmp(*n, name) == 0) return true;
    }
  }
  return false;
}

TEST(CapabilityTable, EachStandardRowStandsWhereTheLibraryHasIt) {
  for (const CapabilityRow& row : CapabilityTable) {
    SCOPED_TRACE(row.name);
    if (row.kind == CapabilityKind::Extended) {
      EXPECT_EQ(row.index, -1);
      EXPECT_FALSE(IsStandardName(row.name)) << "a standard name, read as the entry's own";
      continue;
    }
    NCURSES_CONST char* const* names = NamesOf(row.kind);
    int count = 0;
    while (names[count] != nullptr) ++count;
    ASSERT_GE(row.index, 0);
    ASSERT_LT(row.index, count) << "no standard name of its kind";
    EXPECT_STREQ(names[row.index], row.name);
  }
}

TEST(CapabilityTable, EachRowFillsOneFieldOfItsKind) {
  std::set<std::string> names;
  for (const CapabilityRow& row : CapabilityTable) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(names.insert(row.name).second) << "named twice";
    const bool flag = row.flag != nullptr;
    const bool number = row.number != nullptr;
    const bool text = row.text != nullptr;
    EXPECT_EQ(flag, row.kind == CapabilityKind::Flag);
    EXPECT_EQ(number, row.kind == CapabilityKind::Number);
    EXPECT_EQ(text, row.kind == CapabilityKind::String || row.kind == CapabilityKind::Extended);
    EXPECT_EQ(FindCapability(row.name), &row);
  }
  EXPECT_EQ(FindCapability("no-such-capability"), nullptr);
}

}  // namespace
