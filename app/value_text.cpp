// SPDX-License-Identifier: MIT
#include "app/value_text.h"

#include <cstdio>

#include "platform/file_services.h"

namespace {

// Stands for both text lookups of the ASCII set: an empty result makes ValueInLocale write the
// byte as \xNN and ValueInUtf8 put the replacement character.
std::string NoText(uint8_t /*pcByte*/) { return ""; }
// Code point 0 makes ByteOfCharacter report the raw byte instead of naming a character.
int NoByte(std::string_view /*text*/, size_t& length, char32_t& codePoint) {
  length = 1;
  codePoint = 0;
  return -1;
}
}  // namespace

const CharacterSet AsciiCharacters = {NoText, NoText, NoByte};

namespace {

// The set in use, shared by the conversions in both directions. It starts as ASCII and changes
// only through UseCharacterSet, so text converted before that call treats bytes from 0x80 up as
// unknown.
CharacterSet characters = AsciiCharacters;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Bytes a line can not hold: CR and LF end it, Ctrl-Z ends the file's text,
// and NUL is not typed on any screen nor passed in an argument.
const char* RefusedByteName(uint8_t byte) {
  switch (byte) {
    case 0x00: return "NUL";
    case 0x0A: return "LF";
    case 0x0D: return "CR";
    case 0x1A: return "Ctrl-Z";
    default: return nullptr;
  }
}

// Decodes one escape at text[at] (a backslash); returns its byte, or -1.
int EscapedByte(std::string_view text, size_t& at) {
  if (at + 1 < text.size() && text[at + 1] == '\\') {
    at += 2;
    return '\\';
  }
  // Needs three more characters after the backslash. For \x41 the digits give 4 * 16 + 1 = 65, and
  // at moves on by 4; on failure it stays on the backslash.
  if (at + 3 < text.size() && text[at + 1] == 'x') {
    int high = HexValue(text[at + 2]);
    int low = HexValue(text[at + 3]);
    if (high < 0 || low < 0) return -1;
    at += 4;
    return high * 16 + low;
  }
  return -1;
}

bool IsPrintableAscii(uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

std::string HexEscape(uint8_t byte) {
  // Room for the backslash, the x, two digits and the closing NUL.
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02X", byte);
  return escape;
}

// A character named in a message: U+XXXX, with the character itself when it
// is one that shows (not a C1 control, a zero-width or direction mark).
std::string CharacterNamed(std::string_view bytes, char32_t codePoint) {
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(codePoint));
  bool shows = codePoint >= 0xA0 && !(codePoint >= 0x2000 && codePoint <= 0x206F) &&
               codePoint != 0xFEFF && !(codePoint >= 0xFFF0 && codePoint <= 0xFFFF);
  return shows ? "'" + std::string(bytes) + "' (" + number + ")" : std::string(number);
}

// The PC byte of the locale's character at text[at], moving past it; -1
// with the reason in why.
int ByteOfCharacter(std::string_view text, size_t& at, std::string& why) {
  size_t length = 1;
  char32_t codePoint = 0;
  int byte = characters.pcByteOf(text.substr(at), length, codePoint);
  // Columns count bytes from 1, not characters: behind one two-byte UTF-8 character the next one
  // is at column 3.
  std::string column = std::to_string(at + 1);
  if (byte >= 0) {
    at += length;
    return byte;
  }
  // A known code point means a real character that merely has no PC byte, so it can be named. With
  // 0 there is only a byte to show.
  if (codePoint != 0) {
    why = CharacterNamed(text.substr(at, length), codePoint) + " at column " + column +
          " is not in the PC character set (code page 437)";
  } else {
    why = "byte " + HexEscape(static_cast<uint8_t>(text[at])) + " at column " + column +
          " is no character of the PC character set (code page 437) in this locale;"
          " write such a byte as \\xNN";
  }
  return -1;
}

// Looks at the decoded bytes, so \x0D is refused just as a raw CR is.
bool CheckLineBytes(const std::string& bytes, std::string& why) {
  if (bytes.size() > static_cast<size_t>(ShortText::Capacity)) {
    why = std::to_string(bytes.size()) + " bytes, a line holds at most 255";
    return false;
  }
  for (char c : bytes) {
    if (const char* name = RefusedByteName(static_cast<uint8_t>(c))) {
      why = std::string("it holds ") + name + ", which a line of a script file can not hold";
      return false;
    }
  }
  return true;
}

}  // namespace

void UseCharacterSet(const CharacterSet& set) { characters = set; }

std::string EscapedValue(std::string_view bytes) { return EscapedText(bytes, "\\\\"); }

std::string ValueInLocale(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    auto byte = static_cast<uint8_t>(c);
    // Only bytes from 0x80 up are looked up. Control bytes and 0x7F keep an empty text and end as
    // hex, which turns a tab into \x09 and keeps the tabs of a list line unambiguous.
    std::string local = byte >= 0x80 ? characters.localeTextOf(byte) : "";
    // Tested before the printable range, which includes the backslash. Left single, a value
    // holding the four characters \x41 would read back as the letter A.
    if (c == '\\') {
      text += "\\\\";
    } else if (IsPrintableAscii(byte)) {
      text += c;
    } else {
      text += local.empty() ? HexEscape(byte) : local;
    }
  }
  return text;
}

// Unlike ValueInLocale, this leaves a backslash single and cannot be turned back once a byte
// became U+FFFD; allShown tells the caller when that happened.
std::string ValueInUtf8(std::string_view bytes, bool& allShown) {
  std::string text;
  allShown = true;
  for (char c : bytes) {
    auto byte = static_cast<uint8_t>(c);
    std::string character =
        IsPrintableAscii(byte) ? std::string(1, c) : characters.utf8TextOf(byte);
    if (character.empty()) {
      character = "\xEF\xBF\xBD";  // U+FFFD, the replacement character
      allShown = false;
    }
    text += character;
  }
  return text;
}

std::string StarredValue(std::string_view bytes) { return std::string(bytes.size(), '*'); }

// The text is decoded in full before it is checked, and value is set only on success, so after a
// false return it still holds what it had.
bool ValueFromText(std::string_view text, ShortText& value, std::string& why, bool escapes) {
  std::string bytes;
  for (size_t at = 0; at < text.size();) {
    // The cast comes first because char may be signed, and a byte from 0x80 up would then be
    // negative and miss the test below.
    int byte = static_cast<uint8_t>(text[at]);
    if (byte >= 0x80) {
      byte = ByteOfCharacter(text, at, why);
      if (byte < 0) return false;
    } else if (text[at] == '\\' && escapes) {
      size_t backslash = at;
      byte = EscapedByte(text, at);
      if (byte < 0) {
        why = "the backslash at column " + std::to_string(backslash + 1) +
              " starts neither \\\\ nor \\xNN (two hex digits)";
        return false;
      }
    } else {
      // Other ASCII is taken as it is, control bytes included; CheckLineBytes refuses the four
      // that a line cannot hold.
      ++at;
    }
    bytes += static_cast<char>(byte);
  }
  // The length limit applies to decoded bytes: 255 bytes each written \xNN are 1020 characters of
  // text and still fit.
  if (!CheckLineBytes(bytes, why)) return false;
  value = ShortText(bytes);
  return true;
}
