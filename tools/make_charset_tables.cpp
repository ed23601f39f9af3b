// SPDX-License-Identifier: MIT
// Writes the tables of charset_tables.cpp: for each character set of
// TabledCharsets, the glyphs as this machine's iconv converts them. A set
// iconv does not know here is left out; the program then asks iconv for it
// at run time.
//   make_charset_tables OUTPUT
#include <cstdio>
#include <string>

#include "terminal/charset_conversion.h"
#include "terminal/tabled_charsets.h"

namespace {

// The longest plain name a table may carry, its end included.
constexpr size_t NameRoom = 16;

void WriteTable(FILE* out, const CharsetGlyphs& glyphs) {
  std::fputs("    {{", out);
  for (int pc = 0; pc < 256; ++pc)
    std::fprintf(out, "%s%u", pc == 0 ? "" : ",", glyphs.byteOfGlyph[pc]);
  std::fputs("},\n     {", out);
  for (int i = 0; i < 0x60; ++i) std::fprintf(out, "%s%d", i == 0 ? "" : ",", glyphs.typedBytes[i]);
  std::fputs("}},\n", out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_charset_tables OUTPUT\n", stderr);
    return 2;
  }
  std::string names;
  size_t count = 0;
  FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fputs("// Made by make_charset_tables from the build machine's iconv.\n", out);
  std::fputs("const CharsetGlyphs BuiltCharsets[] = {\n", out);
  for (const char* set : TabledCharsets) {
    CharsetGlyphs glyphs{};
    if (PlainCharsetName(set).size() >= NameRoom || !CharsetGlyphsByIconv(set, glyphs)) {
      std::fprintf(stderr, "make_charset_tables: no table for %s: iconv converts it at run time\n",
                   set);
      continue;
    }
    WriteTable(out, glyphs);
    names += "    \"" + PlainCharsetName(set) + "\",\n";
    ++count;
  }
  // One empty entry more: neither array is ever empty.
  std::fputs("    {{}, {}}};\n", out);
  std::fprintf(out, "const char BuiltCharsetNames[][%zu] = {\n%s    \"\"};\n", NameRoom,
               names.c_str());
  std::fprintf(out, "const size_t BuiltCharsetCount = %zu;\n", count);
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
