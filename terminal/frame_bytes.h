// SPDX-License-Identifier: MIT
#pragma once
// The bytes of a frame as the frame encoder makes them.
#include <cstddef>
#include <cstring>
#include <string>

#include "terminal/glyph_output.h"

// The bytes of a frame as they are made: written straight behind what the
// caller's string holds, each piece one copy, into room made ahead (the
// string's capacity, kept from frame to frame), and the string cut to what
// was written at the end (Finish). Slack past what a piece asks for lets
// the short pieces (a glyph, a change of look) be copied at a fixed length.
struct Bytes {
  static constexpr size_t Slack = 32;
  static constexpr size_t FirstRoom = 4096;
  std::string& room;
  size_t used;
  explicit Bytes(std::string& out) : room(out), used(out.size()) {
    if (room.size() < used + FirstRoom) room.resize(used + FirstRoom);
  }
  void Finish() { room.resize(used); }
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
