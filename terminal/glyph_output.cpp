// SPDX-License-Identifier: MIT
#include "terminal/glyph_output.h"

#include <algorithm>
#include <cstring>

#include "terminal/charset_conversion.h"
#include "terminal/glyphs.h"

namespace {

// The alternate character set's letter (as acsc names it) of each box,
// line and block glyph of code page 437, 0xB0-0xDF, a double line as the
// single one: a for a shade, 0 for the full block, space for none.
const char LineLetters[] = "aaaxuuukkuxkjjjk"
                           "mvwtqnttmlvwtqnv"
                           "vwwmmllnnjl0    ";
static_assert(sizeof LineLetters == 48 + 1);

struct ByteAndLetter {
  uint8_t byte;
  char letter;
};
// Other glyphs the alternate set has, taken where the locale's set has no
// such character: degree, plus-minus, bullets, less and greater or equal,
// pi, pound, diamond, arrows.
const ByteAndLetter SymbolLetters[] = {
    {0xF8, 'f'}, {0xF1, 'g'}, {0xFA, '~'}, {0xF9, '~'}, {0xF3, 'y'}, {0xF2, 'z'},
    {0xE3, '{'}, {0x9C, '}'}, {0x04, '`'}, {0x10, '+'}, {0x11, ','}, {0x1A, '+'},
    {0x1B, ','}, {0x1E, '-'}, {0x1F, '.'}, {0x18, '-'}, {0x19, '.'}};
// ASCII stand-ins of the last resort.
const ByteAndLetter StandIns[] = {{0x10, '>'}, {0x11, '<'}, {0x1A, '>'}, {0x1B, '<'}, {0x18, '^'},
                                  {0x19, 'v'}, {0x1E, '^'}, {0x1F, 'v'}, {0x07, '*'}, {0x09, 'o'},
                                  {0xF9, '.'}, {0xFA, '.'}, {0xFE, '#'}, {0x16, '-'}, {0x12, '|'},
                                  {0x1D, '-'}, {0xF0, '='}, {0xF8, 'o'}, {0xF6, '/'}, {0xF1, '+'},
                                  {0xF3, '<'}, {0xF2, '>'}, {0x04, '+'}, {0xE1, 's'}, {0xE6, 'u'}};
// The letters of 0x80-0xA5 without their marks ("?" where none is near).
const char PlainLetters[] = "CueaaaaceeeiiiAAE??ooouuyOUc?Y?faiounN";
static_assert(sizeof PlainLetters == 0xA6 - 0x80 + 1);

bool IsUtf8(const char* codeset) { return PlainCharsetName(codeset) == "utf8"; }

// ASCII (the C locale's set) has no byte from 0xA0 up: nothing of it needs
// a converter, whose set-up costs more than the rest of a start-up's
// glyphs.
bool IsAscii(const char* codeset) {
  const std::string name = PlainCharsetName(codeset);
  return name == "ansix3.41968" || name == "ascii" || name == "usascii";
}

char LetterIn(const ByteAndLetter* table, size_t count, uint8_t byte) {
  for (size_t i = 0; i < count; ++i) {
    if (table[i].byte == byte) return table[i].letter;
  }
  return 0;
}

char StandInOf(uint8_t byte, char lineLetter) {
  switch (lineLetter) {
    case 'q': return '-';
    case 'x': return '|';
    case 'a':
    case '0': return '#';
    case ' ':
    case 0: break;
    default: return '+';
  }
  if (byte >= 0xDC && byte <= 0xDF) return '#';
  if (byte >= 0x80 && byte < 0xA6) return PlainLetters[byte - 0x80];
  char standIn = LetterIn(StandIns, std::size(StandIns), byte);
  return standIn != 0 ? standIn : '?';
}

// The locale's byte of each PC glyph and the PC byte of each of its bytes
// 0xA0-0xFF, found once for the set: the screens' glyphs and the command
// line's are made from one character set.
struct LocaleConversions {
  std::string codeset;
  CharsetGlyphs glyphs = {};
};

const CharsetGlyphs& ConversionsFor(const char* codeset) {
  // Made at the first set that is not UTF-8: a UTF-8 start-up never
  // touches it.
  static LocaleConversions conversions;
  if (conversions.codeset == codeset) return conversions.glyphs;
  conversions.codeset = codeset;
  if (const CharsetGlyphs* built = BuiltCharsetGlyphs(codeset); built != nullptr) {
    conversions.glyphs = *built;
  } else if (IsAscii(codeset) || !CharsetGlyphsByIconv(codeset, conversions.glyphs)) {
    // No byte of the set is any PC glyph: the stand-ins and the alternate
    // set draw the screens, and no upper byte is typed.
    conversions.glyphs = {};
    for (int16_t& typed : conversions.glyphs.typedBytes) typed = -1;
  }
  return conversions.glyphs;
}

// The terminal's letter for each acsc letter; only printable ASCII counts
// (a PC terminal's entry names bytes of its own character set, which may
// be C1 controls elsewhere).
struct AlternateLetters {
  char of[128] = {};
  explicit AlternateLetters(const AlternateSet& set) {
    if (set.enter.empty() || set.leave.empty()) return;
    const std::string& pairs = set.letters;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
      auto letter = static_cast<unsigned char>(pairs[i]);
      auto shown = static_cast<unsigned char>(pairs[i + 1]);
      if (letter < 128 && shown >= 0x20 && shown < 0x7F) of[letter] = static_cast<char>(shown);
    }
  }
  char Of(char letter) const { return letter > 0 ? of[static_cast<unsigned char>(letter)] : '\0'; }
};

OutputGlyph Single(char byte, bool alternate) {
  OutputGlyph glyph{};
  glyph.bytes[0] = byte;
  glyph.length = 1;
  glyph.alternate = alternate;
  return glyph;
}

// The glyph of a PC byte in the locale's set: ASCII as itself, a line
// through the alternate set, a letter the set has, another symbol of the
// alternate set, else a stand-in.
OutputGlyph GlyphInLocale(const AlternateLetters& alternate, const CharsetGlyphs& conversions,
                          uint8_t pc) {
  const char32_t glyph = Cp437Glyphs[pc];
  const char lineLetter = pc >= 0xB0 && pc < 0xE0 ? LineLetters[pc - 0xB0] : '\0';
  if (glyph >= 0x20 && glyph < 0x7F) return Single(static_cast<char>(glyph), false);
  if (char line = alternate.Of(lineLetter); line != '\0') return Single(line, true);
  if (uint8_t local = conversions.byteOfGlyph[pc]; local != 0)
    return Single(static_cast<char>(local), false);
  char symbol = alternate.Of(LetterIn(SymbolLetters, std::size(SymbolLetters), pc));
  if (symbol != '\0') return Single(symbol, true);
  return Single(StandInOf(pc, lineLetter), false);
}

}  // namespace

namespace {

// Every glyph in UTF-8, made once: each table of glyphs starts as a copy.
struct Utf8Glyphs {
  OutputGlyph glyphs[256] = {};
  Utf8Glyphs() {
    for (int byte = 0; byte < 256; ++byte) {
      OutputGlyph& glyph = glyphs[byte];
      glyph.length = static_cast<uint8_t>(EncodeUtf8(Cp437Glyphs[byte], glyph.bytes));
    }
  }
};

}  // namespace

GlyphOutput::GlyphOutput() {
  static const Utf8Glyphs everyGlyph;
  std::memcpy(glyphs, everyGlyph.glyphs, sizeof glyphs);
  for (int16_t& typed : typedBytes) typed = -1;
}

GlyphOutput GlyphsForLocale(const char* codeset, const AlternateSet& set) {
  GlyphOutput out;
  if (codeset == nullptr || IsUtf8(codeset)) return out;
  out.utf8 = false;
  out.enterAlternate = set.enter;
  out.leaveAlternate = set.leave;
  const AlternateLetters alternate(set);
  const CharsetGlyphs& conversions = ConversionsFor(codeset);
  for (int byte = 0; byte < 256; ++byte) {
    out.glyphs[byte] = GlyphInLocale(alternate, conversions, static_cast<uint8_t>(byte));
    out.usesAlternate |= out.glyphs[byte].alternate;
  }
  std::copy_n(conversions.typedBytes, 0x60, out.typedBytes + 0x20);
  out.offLeavesAlternate = set.attributesOff.find(set.leave) != std::string::npos;
  return out;
}

const std::string& CharsetSwitch(const GlyphOutput& glyphs, int8_t& alternate, uint8_t byte) {
  bool on = glyphs.glyphs[byte].alternate;
  alternate = on ? 1 : 0;
  return on ? glyphs.enterAlternate : glyphs.leaveAlternate;
}

void AppendCharsetSwitch(const GlyphOutput& glyphs, int8_t& alternate, std::string& out,
                         uint8_t byte) {
  if (NeedsCharsetSwitch(glyphs, alternate, byte)) out += CharsetSwitch(glyphs, alternate, byte);
}

void AppendTerminalGlyph(const GlyphOutput& glyphs, int8_t& alternate, std::string& out,
                         uint8_t byte) {
  AppendCharsetSwitch(glyphs, alternate, out, byte);
  const OutputGlyph& glyph = glyphs.glyphs[byte];
  out.append(glyph.bytes, glyph.length);
}

size_t TerminalGlyphLength(const GlyphOutput& glyphs, uint8_t byte) {
  return glyphs.glyphs[byte].length;
}

int8_t AlternateAfterAttributesOff(const GlyphOutput& glyphs, int8_t alternate) {
  if (!glyphs.usesAlternate) return alternate;
  return glyphs.offLeavesAlternate ? 0 : -1;
}
