// SPDX-License-Identifier: MIT
// The 8-bit character sets of the usual locales, as tables: made at build
// time by tools/make_charset_tables.cpp from the build machine's iconv.
// The names stand apart from the tables, so that finding a set reads only
// the names and the one table it takes.
#include <cstddef>
#include <iterator>

#include "terminal/charset_conversion.h"

namespace {
#include "charset_tables.inc"
}  // namespace

const CharsetGlyphs* BuiltCharsetGlyphs(const char* codeset) {
  const std::string name = PlainCharsetName(codeset);
  for (size_t i = 0; i < BuiltCharsetCount; ++i) {
    if (name == BuiltCharsetNames[i]) return &BuiltCharsets[i];
  }
  return nullptr;
}
