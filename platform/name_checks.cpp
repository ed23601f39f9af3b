// SPDX-License-Identifier: MIT
// Names that come from a file's lines are free text: these decide whether
// one may name a file, and how one is shown.
#include <algorithm>

#include "platform/file_services.h"

bool IsPlainFileName(const ShortText& name) {
  std::string_view text = name.View();
  if (text.empty() || text == "." || text == "..") return false;
  // NUL is below 0x20.
  return std::ranges::all_of(text,
                             [](char c) { return static_cast<uint8_t>(c) >= 0x20 && c != '/'; });
}

std::string EscapedFileName(const ShortText& name) { return EscapedText(name.View()); }

std::string EscapedText(std::string_view text, std::string_view backslashAs) {
  static const char hex[] = "0123456789ABCDEF";
  std::string shown;
  for (char c : text) {
    auto byte = static_cast<uint8_t>(c);
    if (byte == '\\') {
      shown += backslashAs;
    } else if (byte >= 0x20 && byte < 0x7F) {
      shown += static_cast<char>(byte);
    } else {
      shown += "\\x";
      shown += hex[byte >> 4];
      shown += hex[byte & 15];
    }
  }
  return shown;
}
