// SPDX-License-Identifier: MIT
// The command line's values in the locale's character set. The glyph table
// of the screens says what each PC byte looks like; ChooseGlyphs says which
// of the locale's bytes the screens take as which PC byte when typed. A
// character counts only when it goes both ways.
#include <langinfo.h>

#include <clocale>
#include <string>

#include "terminal/glyph_output.h"
#include "terminal/glyphs.h"
#include "terminal/terminal.h"

namespace {

GlyphOutput localeGlyphs;  // UTF-8 until ChooseLocaleCharacters

// The code point of a UTF-8 sequence at the start of text, with its length;
// 0 for bytes that are no UTF-8 (cut short, overlong, a surrogate, too
// high), with length 1.
char32_t DecodeUtf8(std::string_view text, size_t& length) {
  auto lead = static_cast<uint8_t>(text[0]);
  length = 1;
  size_t count = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (count == 0 || lead >= 0xF8 || text.size() < count) return 0;
  char32_t codePoint = lead & (0x7F >> count);
  for (size_t i = 1; i < count; ++i) {
    auto next = static_cast<uint8_t>(text[i]);
    if ((next & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  const char32_t shortest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < shortest[count] || codePoint > 0x10FFFF ||
      (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return 0;
  length = count;
  return codePoint;
}

}  // namespace

void ChooseLocaleCharacters() {
  std::setlocale(LC_CTYPE, "");
  // No alternate character set: the locale's letters alone.
  static const std::string none;
  localeGlyphs = GlyphsForLocale(nl_langinfo(CODESET), {none, none, none, none});
}

std::string Utf8TextOfPcByte(uint8_t byte) {
  if (byte < 0x80 || Cp437ByteOf(GlyphOf(byte)) != byte) return "";
  std::string text;
  AppendGlyph(text, byte);
  return text;
}

std::string LocaleTextOfPcByte(uint8_t byte) {
  if (localeGlyphs.utf8) return Utf8TextOfPcByte(byte);
  if (byte < 0x80) return "";
  const OutputGlyph& glyph = localeGlyphs.glyphs[byte];
  auto shown = static_cast<uint8_t>(glyph.bytes[0]);
  if (glyph.length != 1 || glyph.alternate || shown < 0xA0) return "";
  if (localeGlyphs.typedBytes[shown - 0x80] != byte) return "";
  return std::string(1, static_cast<char>(shown));
}

int PcByteOfLocaleText(std::string_view text, size_t& length, char32_t& codePoint) {
  if (!localeGlyphs.utf8) {
    length = 1;
    codePoint = 0;
    return localeGlyphs.typedBytes[static_cast<uint8_t>(text[0]) - 0x80];
  }
  codePoint = DecodeUtf8(text, length);
  return codePoint == 0 ? -1 : Cp437ByteOf(codePoint);
}
