// SPDX-License-Identifier: MIT
#include "app/value_text.h"

#include <cstdint>

#include "platform/file_services.h"

namespace {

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
  if (at + 3 < text.size() && text[at + 1] == 'x') {
    int high = HexValue(text[at + 2]);
    int low = HexValue(text[at + 3]);
    if (high < 0 || low < 0) return -1;
    at += 4;
    return high * 16 + low;
  }
  return -1;
}

}  // namespace

std::string EscapedValue(std::string_view bytes) { return EscapedText(bytes, "\\\\"); }

std::string StarredValue(std::string_view bytes) { return std::string(bytes.size(), '*'); }

bool ValueFromText(std::string_view text, ShortText& value, std::string& why) {
  std::string bytes;
  for (size_t at = 0; at < text.size();) {
    std::string column = std::to_string(at + 1);
    if (static_cast<uint8_t>(text[at]) >= 0x80) {
      // The shell hands on the terminal's encoding (UTF-8, mostly), which
      // the script would read as other characters of the PC set.
      why = "byte " + EscapedValue(text.substr(at, 1)) + " at column " + column +
            " is not ASCII; write a byte of the PC character set (code page 437) as \\xNN";
      return false;
    }
    if (text[at] != '\\') {
      bytes += text[at++];
      continue;
    }
    int byte = EscapedByte(text, at);
    if (byte < 0) {
      why = "the backslash at column " + column + " starts neither \\\\ nor \\xNN (two hex digits)";
      return false;
    }
    bytes += static_cast<char>(byte);
  }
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
  value = ShortText(bytes);
  return true;
}
