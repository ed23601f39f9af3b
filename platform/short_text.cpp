// SPDX-License-Identifier: MIT
#include "platform/short_text.h"

#include <algorithm>
#include <cstring>

// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): bytes past length are never read
ShortText::ShortText(std::string_view text)
    : length(static_cast<uint8_t>(std::min<size_t>(text.size(), Capacity))) {
  // length is already cut to Capacity, so a run of 300 bytes copies its first 255.
  std::memcpy(bytes, text.data(), length);
}

ShortText ShortText::FromBytes(const uint8_t* data, size_t count) {
  return ShortText(std::string_view(reinterpret_cast<const char*>(data), count));
}

ShortText ShortText::OfByte(uint8_t byte) {
  ShortText text;
  text.Append(byte);
  return text;
}

void ShortText::Append(uint8_t byte) {
  // Without the check, length would wrap from 255 to 0 and lose the text.
  if (length < Capacity) bytes[length++] = byte;
}

void ShortText::Append(const ShortText& other) {
  // With 250 bytes held and 10 to add, 5 are taken. length changes last, so a text can be appended
  // to itself.
  const size_t count = std::min<size_t>(other.length, Capacity - length);
  std::memcpy(bytes + length, other.bytes, count);
  length = static_cast<uint8_t>(length + count);
}

ShortText RepeatByte(uint8_t byte, int count) {
  ShortText text;
  // Clamped before the cast: -3 gives an empty text, and 300 gives 255 bytes rather than 44.
  text.length = static_cast<uint8_t>(std::clamp(count, 0, ShortText::Capacity));
  std::memset(text.bytes, byte, text.length);
  return text;
}
