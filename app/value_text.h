// SPDX-License-Identifier: MIT
#pragma once
// Values of script lines as plain ASCII text for scripts, and back. A byte
// that is not printable ASCII (below 0x20, 0x7F, and the code page 437
// characters from 0x80 up) is written \xNN with two upper-case hex digits,
// a backslash \\; every other byte stands for itself. Reading takes the
// same escapes (hex digits in either case) back to the bytes.
#include <string>
#include <string_view>

#include "platform/short_text.h"

std::string EscapedValue(std::string_view bytes);
// One "*" per byte, as the password field shows it.
std::string StarredValue(std::string_view bytes);

// The bytes a value given on the command line stands for. A line of a
// script file holds at most 255 bytes and none of CR, LF, NUL or Ctrl-Z
// (they would end or cut the line when the file is read again). A byte
// from 0x80 up must come as \xNN: written raw it is a character of the
// terminal's encoding, not of the PC character set. False, with the reason
// in `why`, for a bad escape or such a value.
bool ValueFromText(std::string_view text, ShortText& value, std::string& why);
