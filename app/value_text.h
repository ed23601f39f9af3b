// SPDX-License-Identifier: MIT
#pragma once
// Values of script lines as text for scripts, and back. A value is shown in
// the user's character set: printable ASCII as itself, a backslash as \\,
// a PC byte from 0x80 up as the locale's character for it where the locale
// has one, and every other byte as \xNN with two upper-case hex digits.
// Reading takes the same text back to the bytes (hex digits in either case).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/short_text.h"

// The user's character set as the screens show and type it. main wires the
// presenter's tables in; until then only ASCII is a character, as under
// LANG=C.
struct CharacterSet {
  // The locale's bytes for a PC byte from 0x80 up; "" when it has none.
  std::string (*localeTextOf)(uint8_t pcByte);
  // The same in UTF-8, whatever the locale.
  std::string (*utf8TextOf)(uint8_t pcByte);
  // One character of the locale at the start of text (its first byte from
  // 0x80 up): its length, its code point (0: unknown), its PC byte or -1.
  int (*pcByteOf)(std::string_view text, size_t& length, char32_t& codePoint);
};
void UseCharacterSet(const CharacterSet& set);
// The set before it: ASCII alone.
extern const CharacterSet AsciiCharacters;

// Every byte not printable ASCII as \xNN, a backslash \\: for messages,
// which stay plain ASCII.
std::string EscapedValue(std::string_view bytes);
// The value as --list shows it, in the locale's character set.
std::string ValueInLocale(std::string_view bytes);
// The value as UTF-8 text for JSON, code page 437 from 0x80 up; a byte that
// has no character there (a control, 0x7F, 0xFF) is U+FFFD, and
// `allShown` false.
std::string ValueInUtf8(std::string_view bytes, bool& allShown);
// One "*" per byte, as the password field shows it.
std::string StarredValue(std::string_view bytes);

// The bytes a value given as text stands for. A line of a script file
// holds at most 255 bytes and none of CR, LF, NUL or Ctrl-Z (they would end
// or cut the line when the file is read again). A character of the locale
// is the PC byte the screens store for it; one that code page 437 lacks is
// refused, naming it. With `escapes` false (a value typed on standard
// input) a backslash is itself. False, with the reason in `why`, for a bad
// escape or such a value.
bool ValueFromText(std::string_view text, ShortText& value, std::string& why, bool escapes = true);
