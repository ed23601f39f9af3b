// SPDX-License-Identifier: MIT
// The tables of the 8-bit character sets made at build time hold what this
// machine's iconv converts, for every set they have; a set without a table
// still goes to iconv, and a set nothing knows gives a screen of stand-ins.
#include "terminal/charset_conversion.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal/glyph_output.h"
#include "terminal/tabled_charsets.h"

namespace {

void ExpectSame(const CharsetGlyphs& built, const CharsetGlyphs& converted, const char* set) {
  for (int pc = 0; pc < 256; ++pc)
    EXPECT_EQ(built.byteOfGlyph[pc], converted.byteOfGlyph[pc]) << set << " glyph " << pc;
  for (int i = 0; i < 0x60; ++i)
    EXPECT_EQ(built.typedBytes[i], converted.typedBytes[i]) << set << " byte " << 0xA0 + i;
}

TEST(CharsetTables, HoldWhatIconvConvertsForEachSet) {
  int built = 0;
  for (const char* set : TabledCharsets) {
    const CharsetGlyphs* table = BuiltCharsetGlyphs(set);
    CharsetGlyphs converted{};
    const bool known = CharsetGlyphsByIconv(set, converted);
    EXPECT_EQ(table != nullptr, known) << set << ": a table exactly where iconv knows the set";
    if (table == nullptr) continue;
    ++built;
    ExpectSame(*table, converted, set);
  }
  EXPECT_EQ(built, static_cast<int>(std::size(TabledCharsets)));
}

TEST(CharsetTables, FoundUnderAnySpellingOfTheName) {
  const CharsetGlyphs* latin1 = BuiltCharsetGlyphs("ISO-8859-1");
  ASSERT_NE(latin1, nullptr);
  for (const char* spelling : {"iso88591", "ISO_8859-1", "iso-8859-1"})
    EXPECT_EQ(BuiltCharsetGlyphs(spelling), latin1) << spelling;
  EXPECT_EQ(latin1->byteOfGlyph[0x82], 0xE9);  // é
  EXPECT_EQ(latin1->typedBytes[0xE9 - 0xA0], 0x82);
  for (const char* none : {"", "UTF-8", "ANSI_X3.4-1968", "HP-ROMAN8", "ISO-8859"})
    EXPECT_EQ(BuiltCharsetGlyphs(none), nullptr) << none;
}

// The glyph of a PC byte as a locale of the set shows it on a terminal
// without an alternate set of its own (acsc not taken), so that the
// set's own byte is what decides.
std::string Shown(const char* codeset, uint8_t pc) {
  static const std::string none;
  GlyphOutput glyphs = GlyphsForLocale(codeset, {none, none, none, none});
  const OutputGlyph& glyph = glyphs.glyphs[pc];
  return std::string(glyph.bytes, glyph.length);
}

TEST(CharsetTables, GiveTheLocalesGlyphsWithOrWithoutATable) {
  struct Case {
    const char* codeset;
    uint8_t pc;
    std::string shown;
  };
  const Case cases[] = {
      {"ISO-8859-1", 0x82, "\xe9"},  // é, from the table
      {"KOI8-R", 0xCD, "\xa0"},      // ═ is KOI8-R's 0xA0
      {"KOI8-R", 0xBA, "\xa1"},      // ║
      {"KOI8-R", 0xC4, "-"},         // ─ is its 0x80, a C1 byte elsewhere: not taken
      {"KOI8-R", 0x82, "e"},         // no é in KOI8-R
      {"HP-ROMAN8", 0x82, "\xc5"},   // no table: iconv's é
      {"NO-SUCH-SET", 0x82, "e"},    // nothing knows it: the stand-ins
      {"NO-SUCH-SET", 0xCD, "-"},   {"NO-SUCH-SET", 0xAB, "?"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Shown(c.codeset, c.pc), c.shown) << c.codeset << " byte " << std::hex << int(c.pc);
}

}  // namespace
