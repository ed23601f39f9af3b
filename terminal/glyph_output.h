// SPDX-License-Identifier: MIT
#pragma once
// The bytes each glyph of the model goes out as, on a terminal in a locale:
// UTF-8 where the locale's character set is UTF-8; in any other set, the
// box and line glyphs through the terminal's alternate character set
// (terminfo's acsc, smacs, rmacs), the rest as the same character of the
// locale's set, else an ASCII stand-in. Never a byte 0x80-0x9F outside a
// UTF-8 sequence, and never a control byte: no glyph can act as a control
// sequence on any terminal.
#include <cstdint>
#include <string>

struct OutputGlyph {
  char bytes[4];
  uint8_t length;
  bool alternate;  // sent in the alternate character set
};

struct GlyphOutput {
  bool utf8 = true;
  OutputGlyph glyphs[256];
  // Some glyph goes through the alternate character set.
  bool usesAlternate = false;
  // sgr0 leaves the alternate character set (it holds rmacs).
  bool offLeavesAlternate = false;
  // The PC byte of each byte 0x80-0xFF typed in the locale's set (-1:
  // none); unused in UTF-8.
  int16_t typedBytes[128];
  // The terminal's strings that switch the set (smacs, rmacs).
  std::string enterAlternate;
  std::string leaveAlternate;
  GlyphOutput();  // UTF-8
};

// The terminal's alternate character set, as its terminfo entry has it.
struct AlternateSet {
  const std::string& letters;        // acsc: pairs of a line letter and the terminal's own
  const std::string& enter;          // smacs
  const std::string& leave;          // rmacs
  const std::string& attributesOff;  // sgr0, which may leave the set too
};

// The glyphs for a locale of this character set (nl_langinfo(CODESET)):
// "UTF-8" (or none) keeps UTF-8.
GlyphOutput GlyphsForLocale(const char* codeset, const AlternateSet& set);

// The state of the alternate character set that the pen tracks: on (1),
// off (0), or unknown (-1, as after a reset that may or may not leave it).
// Appends what switches the set as the glyph of byte needs it.
void AppendCharsetSwitch(const GlyphOutput& glyphs, int8_t& alternate, std::string& out,
                         uint8_t byte);
// True when writing the glyph of byte now would need a switch first.
inline bool NeedsCharsetSwitch(const GlyphOutput& glyphs, int8_t alternate, uint8_t byte) {
  return glyphs.usesAlternate && alternate != (glyphs.glyphs[byte].alternate ? 1 : 0);
}
// The switch the glyph of byte needs first, the set then in the state it
// leaves; only where NeedsCharsetSwitch.
const std::string& CharsetSwitch(const GlyphOutput& glyphs, int8_t& alternate, uint8_t byte);
// The switch when needed, then the glyph's bytes.
void AppendTerminalGlyph(const GlyphOutput& glyphs, int8_t& alternate, std::string& out,
                         uint8_t byte);
// The glyph's own bytes, without a switch.
size_t TerminalGlyphLength(const GlyphOutput& glyphs, uint8_t byte);
// What the set is in after the terminal's sgr0.
int8_t AlternateAfterAttributesOff(const GlyphOutput& glyphs, int8_t alternate);
