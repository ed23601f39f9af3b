// SPDX-License-Identifier: MIT
// The glyphs of code page 437 in a locale that is not UTF-8: box and line
// glyphs through the terminal's alternate character set, letters in the
// locale's set, the rest as ASCII stand-ins; typed bytes of the locale's
// set as PC bytes. Never a byte 0x80-0x9F, nor a control byte.
#include "terminal/glyph_output.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal/capabilities.h"

namespace {

Capabilities InLocale(const char* type, const char* codeset) {
  Capabilities caps;
  std::string whyNot;
  EXPECT_TRUE(LoadCapabilities(type, caps, whyNot)) << whyNot;
  ChooseGlyphs(caps, codeset);
  return caps;
}

// The bytes of one glyph written from the normal character set.
std::string GlyphBytes(const Capabilities& caps, uint8_t byte) {
  std::string out;
  int8_t alternate = 0;
  AppendTerminalGlyph(caps.glyphs, alternate, out, byte);
  return out;
}

TEST(GlyphOutput, EachGlyphInTheSetTheTerminalAndLocaleHave) {
  struct Case {
    const char* type;
    const char* codeset;
    uint8_t byte;
    std::string sent;
  };
  const Case cases[] = {
      {"xterm", "UTF-8", 0xB3, "\xe2\x94\x82"},                      // │ as UTF-8
      {"xterm", "utf8", 0xCD, "\xe2\x95\x90"},                       // ═, whatever the spelling
      {"xterm", "ISO-8859-1", 0xB3, "\x1b(0x"},                      // │ in the alternate set
      {"xterm", "ISO-8859-1", 0xCD, "\x1b(0q"},                      // ═ as the single line
      {"xterm", "ISO-8859-1", 0xC9, "\x1b(0l"},                      // ╔ as the single corner
      {"xterm", "ISO-8859-1", 0x82, "\xe9"},                         // é in Latin-1
      {"xterm", "ISO-8859-1", 0xAB, "\xbd"},                         // ½ in Latin-1
      {"xterm", "ISO-8859-15", 0xAB, "?"},                           // ½ is not in Latin-9
      {"xterm", "ISO-8859-1", 0x10, ">"},                            // the cut marker
      {"linux", "ISO-8859-1", 0x10, "\x0e+"},                        // an arrow the console has
      {"xterm", "ISO-8859-1", 0xFA, "\xb7"},                         // · in Latin-1
      {"xterm", "ANSI_X3.4-1968", 0xFA, "\x1b(0~"},                  // · as the bullet of the set
      {"xterm", "ANSI_X3.4-1968", 0x82, "e"},                        // é without its mark
      {"linux", "ANSI_X3.4-1968", 0xDB, std::string("\x0e") + "0"},  // █ as the block
      {"xterm", "ANSI_X3.4-1968", 0xDB, "#"},                        // xterm's set has no block
      {"vt100", "ANSI_X3.4-1968", 0xB3, "\x0ex"},
      {"vt100", "ANSI_X3.4-1968", 0x0D, "?"},  // ♪
      {"vt100", "ANSI_X3.4-1968", 0x00, " "},
      {"ansi", "ANSI_X3.4-1968", 0xB3, "|"},  // its acsc names PC bytes: not taken
      {"ansi", "ANSI_X3.4-1968", 0xC4, "-"},
      {"ansi", "ANSI_X3.4-1968", 0xDA, "+"},
  };
  for (const Case& c : cases) {
    Capabilities caps = InLocale(c.type, c.codeset);
    EXPECT_EQ(GlyphBytes(caps, c.byte), c.sent)
        << c.type << " " << c.codeset << " byte " << std::hex << int(c.byte);
  }
}

// No glyph of any byte is a control or a C1 byte outside UTF-8, whatever the
// terminal and the set; the alternate set is used only with its strings.
TEST(GlyphOutput, NoGlyphIsAControlOrC1Byte) {
  for (const char* type : {"xterm", "linux", "vt100", "ansi", "cons25", "xterm-mono", "screen"}) {
    for (const char* codeset : {"ANSI_X3.4-1968", "ISO-8859-1", "ISO-8859-15", "KOI8-R"}) {
      Capabilities caps = InLocale(type, codeset);
      for (int byte = 0; byte < 256; ++byte) {
        const OutputGlyph& glyph = caps.glyphs.glyphs[byte];
        ASSERT_EQ(glyph.length, 1) << type << " " << codeset << " " << byte;
        auto sent = static_cast<uint8_t>(glyph.bytes[0]);
        EXPECT_TRUE(sent >= 0x20 && sent != 0x7F && (sent < 0x80 || sent >= 0xA0))
            << type << " " << codeset << " byte " << byte << " sent as " << int(sent);
        EXPECT_TRUE(!glyph.alternate || !caps.enterAlternate.empty()) << type;
      }
    }
  }
}

// Typing in Latin-1: é as one byte is the PC's é (0x82); a byte of the
// set the PC lacks, and every C1 byte, is dropped.
TEST(GlyphOutput, TypedBytesOfTheLocalesSetArePcBytes) {
  Capabilities latin1 = InLocale("xterm", "ISO-8859-1");
  EXPECT_FALSE(latin1.glyphs.utf8);
  EXPECT_EQ(latin1.glyphs.typedBytes[0xE9 - 0x80], 0x82);  // é
  EXPECT_EQ(latin1.glyphs.typedBytes[0xEF - 0x80], 0x8B);  // ï
  EXPECT_EQ(latin1.glyphs.typedBytes[0xC9 - 0x80], 0x90);  // É
  EXPECT_EQ(latin1.glyphs.typedBytes[0xDF - 0x80], 0xE1);  // ß
  EXPECT_EQ(latin1.glyphs.typedBytes[0xA0 - 0x80], 0xFF);  // no-break space
  EXPECT_EQ(latin1.glyphs.typedBytes[0xC3 - 0x80], -1);    // Ã: not in code page 437
  for (int byte = 0x80; byte < 0xA0; ++byte) EXPECT_EQ(latin1.glyphs.typedBytes[byte - 0x80], -1);
  Capabilities ascii = InLocale("xterm", "ANSI_X3.4-1968");
  for (int byte = 0x80; byte < 0x100; ++byte) EXPECT_EQ(ascii.glyphs.typedBytes[byte - 0x80], -1);
}

// The pen's record of the alternate set: a switch only where the set
// changes, and after sgr0 what that string leaves.
TEST(GlyphOutput, SwitchesOnlyWhereTheSetChanges) {
  Capabilities caps = InLocale("vt100", "ANSI_X3.4-1968");
  std::string out;
  int8_t alternate = -1;
  for (int byte : {0xC4, 0xC4, int{'a'}, int{'b'}, 0xB3})
    AppendTerminalGlyph(caps.glyphs, alternate, out, static_cast<uint8_t>(byte));
  EXPECT_EQ(out, "\x0eqq\x0f"
                 "ab\x0ex");
  EXPECT_EQ(AlternateAfterAttributesOff(caps.glyphs, 1), 0) << "vt100's sgr0 holds SI";
  Capabilities mono = InLocale("xterm-mono", "ANSI_X3.4-1968");
  EXPECT_EQ(AlternateAfterAttributesOff(mono.glyphs, 1), -1)
      << "xterm-mono's sgr0 leaves it unknown";
  Capabilities utf8 = InLocale("vt100", "UTF-8");
  EXPECT_EQ(AlternateAfterAttributesOff(utf8.glyphs, 1), 1) << "not used in UTF-8";
}

}  // namespace
