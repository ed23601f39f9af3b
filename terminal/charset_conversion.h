// SPDX-License-Identifier: MIT
#pragma once
// How an 8-bit character set of a locale holds the PC glyphs: the byte of
// each glyph, and the PC byte of each of its upper bytes. The sets of the
// usual locales come from tables made at build time from the build
// machine's converters (charset_tables.cpp), so that a start-up in such a
// locale loads no converter module; any other set is asked of iconv.
#include <cstdint>
#include <string>

struct CharsetGlyphs {
  // The set's byte of each PC glyph; only 0xA0-0xFF count, 0 for none.
  uint8_t byteOfGlyph[256];
  // The PC byte of each byte 0xA0-0xFF of the set; -1 for none.
  int16_t typedBytes[0x60];
};

// A character set's name in lower case without its dashes and underscores:
// "ISO-8859-1" and "iso88591" are one set.
std::string PlainCharsetName(const char* codeset);

// The set's glyphs as iconv converts them; false, with no glyph and no
// typed byte, where it has no converter for the set.
bool CharsetGlyphsByIconv(const char* codeset, CharsetGlyphs& glyphs);

// The table made at build time for this set, or nullptr where there is
// none.
const CharsetGlyphs* BuiltCharsetGlyphs(const char* codeset);
