// SPDX-License-Identifier: MIT
#pragma once
// The bytes of a frame as the frame encoder makes them.
#include <cstddef>
#include <cstring>
#include <string>

#include "terminal/glyph_output.h"

// The bytes of a frame as they are made: written into room kept from frame
// to frame, each piece one copy, and appended to the caller's string once
// at the end. Slack past what a piece asks for lets the short pieces (a
// glyph, a change of look) be copied at a fixed length.
struct Bytes {
  static constexpr size_t Slack = 32;
  std::string& room;
  size_t used = 0;
  char* Reserve(size_t length) {
    if (room.size() - used < length + Slack) [[unlikely]]
      Grow(length);
    return room.data() + used;
  }
  // Out of the way of the copies: a frame's room grows a few times a run.
  [[gnu::noinline, gnu::cold]] void Grow(size_t length) {
    room.resize(2 * room.size() + length + Slack);
  }
  void Put(const char* text, size_t length) {
    std::memcpy(Reserve(length), text, length);
    used += length;
  }
  void Put(const std::string& text) { Put(text.data(), text.size()); }
  void PutGlyph(const OutputGlyph& glyph) {
    std::memcpy(Reserve(0), glyph.bytes, sizeof glyph.bytes);
    used += glyph.length;
  }
};
