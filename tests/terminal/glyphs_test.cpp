// SPDX-License-Identifier: MIT
// The code page 437 glyph table, its reverse for typed characters, and the
// UTF-8 the presenter sends.
#include "terminal/glyphs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::string Utf8Of(char32_t codePoint) {
  char bytes[4];
  return std::string(bytes, EncodeUtf8(codePoint, bytes));
}

TEST(TerminalGlyphs, ShowEveryByteAsItsPcGlyph) {
  struct Case {
    uint8_t byte;
    const char* glyph;
  };
  const Case cases[] = {
      {0x00, " "}, {0x01, "☺"}, {0x07, "•"}, {0x08, "◘"}, {0x0A, "◙"}, {0x0D, "♪"},
      {0x10, "►"}, {0x11, "◄"}, {0x1A, "→"}, {0x1B, "←"}, {0x1F, "▼"}, {0x20, " "},
      {0x41, "A"}, {0x7C, "|"}, {0x7F, "⌂"}, {0x80, "Ç"}, {0x82, "é"}, {0x9E, "₧"},
      {0xB0, "░"}, {0xB3, "│"}, {0xC4, "─"}, {0xC9, "╔"}, {0xDB, "█"}, {0xE1, "ß"},
      {0xE6, "µ"}, {0xF9, "∙"}, {0xFA, "·"}, {0xFE, "■"}, {0xFF, " "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8Of(GlyphOf(c.byte)), c.glyph) << "byte " << int(c.byte);
  }
}

// Whatever a file holds, no byte of the screen reaches the terminal as a
// control: every glyph is a printable character, and apart from the blanks
// (0x00, 0xFF as the space) no two bytes look the same.
TEST(TerminalGlyphs, SendNoControlAndNoDuplicate) {
  std::set<char32_t> seen;
  for (int byte = 0; byte < 256; ++byte) {
    char32_t glyph = GlyphOf(static_cast<uint8_t>(byte));
    EXPECT_GE(glyph, U' ') << "byte " << byte;
    EXPECT_FALSE(glyph >= 0x7F && glyph < 0xA0) << "byte " << byte;
    bool blank = byte == 0x00 || byte == 0xFF;
    EXPECT_TRUE(blank || seen.insert(glyph).second) << "byte " << byte << " looks like another";
  }
}

TEST(TerminalGlyphs, TypedCharactersOfTheUpperHalfComeBackAsTheirBytes) {
  for (int byte = 0x80; byte < 0xFF; ++byte) {
    EXPECT_EQ(Cp437ByteOf(GlyphOf(static_cast<uint8_t>(byte))), byte);
  }
  struct Case {
    char32_t codePoint;
    int byte;
  };
  const Case cases[] = {
      {U'é', 0x82}, {U'·', 0xFA}, {0x00A0, 0xFF},  // a no-break space
      {U'€', -1},   {U'☺', -1},   {U'►', -1},     {U'A', -1}, {U' ', -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ByteOf(c.codePoint), c.byte) << "U+" << std::hex << uint32_t(c.codePoint);
  }
}

TEST(TerminalGlyphs, EncodeUtf8) {
  struct Case {
    char32_t codePoint;
    std::string bytes;
  };
  const Case cases[] = {
      {U'A', "A"},
      {0x00E9, "\xc3\xa9"},
      {0x07FF, "\xdf\xbf"},
      {0x2502, "\xe2\x94\x82"},
      {0xFFFD, "\xef\xbf\xbd"},
      {0x1F600, "\xf0\x9f\x98\x80"},
      {0xD800, ""},  // a surrogate is no character
      {0x110000, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8Of(c.codePoint), c.bytes) << "U+" << std::hex << uint32_t(c.codePoint);
  }
}

}  // namespace
