// SPDX-License-Identifier: MIT
// The conversions by iconv, for a set without a table of its own and for
// the tool that makes the tables: each glyph asked the same way in both.
#include "terminal/charset_conversion.h"

#include <iconv.h>

#include "terminal/glyphs.h"

namespace {

// A converter iconv_open gave, or none (nullptr) where it had none.
iconv_t Opened(iconv_t converter) {
  return converter == reinterpret_cast<iconv_t>(-1) ? nullptr : converter;  // NOLINT: its "none"
}

// One character through iconv: `in` of inLength bytes to at most
// outCapacity bytes; the length written, or 0 when it has no conversion.
size_t Convert(iconv_t converter, const char* in, size_t inLength, char* out, size_t outCapacity) {
  if (converter == nullptr) return 0;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char* inPointer = const_cast<char*>(in);
  char* outPointer = out;
  size_t inLeft = inLength;
  size_t outLeft = outCapacity;
  if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<size_t>(-1))
    return 0;
  if (iconv(converter, nullptr, nullptr, &outPointer, &outLeft) == static_cast<size_t>(-1))
    return 0;
  return outCapacity - outLeft;
}

// The byte of the locale's set that is this character, or 0: only one
// byte of its upper half past the C1 controls, 0xA0-0xFF, is taken.
uint8_t LocaleByteOf(iconv_t toLocale, char32_t codePoint) {
  const char in[4] = {static_cast<char>(codePoint & 0xFF),
                      static_cast<char>((codePoint >> 8) & 0xFF),
                      static_cast<char>((codePoint >> 16) & 0xFF), 0};
  char out[8];
  if (Convert(toLocale, in, 4, out, sizeof out) != 1) return 0;
  auto byte = static_cast<uint8_t>(out[0]);
  return byte >= 0xA0 ? byte : 0;
}

// The character a byte 0xA0-0xFF of the locale's set is, or 0.
char32_t CharacterOfLocaleByte(iconv_t fromLocale, uint8_t byte) {
  const char in[1] = {static_cast<char>(byte)};
  unsigned char out[4];
  if (Convert(fromLocale, in, 1, reinterpret_cast<char*>(out), sizeof out) != 4) return 0;
  return out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
}

}  // namespace

std::string PlainCharsetName(const char* codeset) {
  std::string name;
  for (const char* p = codeset; *p != '\0'; ++p) {
    if (*p != '-' && *p != '_') name += static_cast<char>(*p | 0x20);
  }
  return name;
}

bool CharsetGlyphsByIconv(const char* codeset, CharsetGlyphs& glyphs) {
  iconv_t toLocale = Opened(iconv_open(codeset, "UTF-32LE"));
  iconv_t fromLocale = Opened(iconv_open("UTF-32LE", codeset));
  for (int pc = 0; pc < 256; ++pc) glyphs.byteOfGlyph[pc] = LocaleByteOf(toLocale, Cp437Glyphs[pc]);
  for (int byte = 0xA0; byte < 0x100; ++byte) {
    char32_t character = CharacterOfLocaleByte(fromLocale, static_cast<uint8_t>(byte));
    glyphs.typedBytes[byte - 0xA0] =
        static_cast<int16_t>(character != 0 ? Cp437ByteOf(character) : -1);
  }
  const bool any = toLocale != nullptr || fromLocale != nullptr;
  if (toLocale != nullptr) iconv_close(toLocale);
  if (fromLocale != nullptr) iconv_close(fromLocale);
  return any;
}
