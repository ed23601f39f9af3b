// SPDX-License-Identifier: MIT
#pragma once
// A text of at most 255 bytes with its length in front, passed by value.
// Bytes are code page 437 characters and are never converted. Joining two
// texts keeps the first 255 bytes, as the program's texts always have.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct ShortText {
  static constexpr int Capacity = 255;

  uint8_t length;
  // Only the first `length` bytes are ever read. An empty text holds zeros
  // (so that the program's tables of texts need no code at start); a text
  // made from bytes leaves the rest as it finds it.
  uint8_t bytes[Capacity];

  constexpr ShortText() : length(0), bytes{} {}
  // From a literal or any byte run; bytes past 255 are dropped. Use a
  // std::string_view literal ("..."sv) when the text holds a NUL byte.
  ShortText(std::string_view text);  // NOLINT(google-explicit-constructor)
  ShortText(const char* text) : ShortText(std::string_view(text)) {}  // NOLINT
  static ShortText FromBytes(const uint8_t* data, size_t count);
  static ShortText OfByte(uint8_t byte);

  bool Empty() const { return length == 0; }
  uint8_t operator[](int index) const { return bytes[index]; }  // 0-based
  uint8_t Last() const { return bytes[length - 1]; }
  void Append(uint8_t byte);
  void Append(const ShortText& other);
  void DropLast() {
    if (length > 0) --length;
  }

  std::string_view View() const { return {reinterpret_cast<const char*>(bytes), length}; }
  std::string String() const { return std::string(View()); }

  friend bool operator==(const ShortText& a, const ShortText& b) { return a.View() == b.View(); }
  friend ShortText operator+(ShortText a, const ShortText& b) {
    a.Append(b);
    return a;
  }
};

// A text of n spaces, n from 0 to 255.
ShortText RepeatByte(uint8_t byte, int count);
