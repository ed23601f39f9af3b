// SPDX-License-Identifier: MIT
#pragma once
// The capabilities' strings as the frame encoder has expanded them so far:
// cursor addresses, moves by a count or to a place, colours, repeats, and
// the look of every attribute. Each is made when a frame first asks for
// it: expanding them all at start would cost more than a whole run uses,
// expanding one for every use costs the most of a frame. The presenter
// owns one beside its capabilities, which stay as they were read.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/text_screen.h"
#include "terminal/capabilities.h"

// One parameterised string of one number (0 to 80), each value expanded
// when first asked for. The texts are made with the first value expanded:
// a table of strings built at start and never used would cost more than
// the moves it saves.
struct Expansions {
  std::unique_ptr<std::string[]> texts;
  bool expanded[ScreenColumns + 1] = {};
};

// Cursor addresses (cup) of the screen. The table is made with the first
// address and its texts are written only as they are asked for, so that
// the pages of the addresses never used are never touched; the lengths
// stand apart, in a few cache lines, since most moves only weigh an
// address.
struct CursorAddresses {
  static constexpr size_t Room = 24;
  uint8_t lengths[ScreenRows][ScreenColumns] = {};
  char texts[ScreenRows][ScreenColumns][Room];  // NOLINT: written before read
  std::unordered_map<int, std::string> longer;  // those longer than Room
};

struct EncoderCaches {
  Expansions foregrounds;
  Expansions backgrounds;
  Expansions toColumn;
  Expansions toRow;
  Expansions rightBy;
  Expansions leftBy;
  Expansions downBy;
  Expansions upBy;
  std::unique_ptr<CursorAddresses> cursorAddresses;
  // Repeats (rep) already expanded, by glyph byte << 8 | count.
  std::unordered_map<uint32_t, std::string> repeats;
  // The look code of every attribute (frame_encoder.cpp) at a colour depth
  // (-1: none yet), made when a frame first asks for that depth.
  int lookCodesDepth = -1;
  uint32_t lookCodes[256] = {};
};

// The format with its number (0 to 80) filled in, expanded when first
// asked for; empty where the terminal lacks it.
const std::string& Expand(const std::string& format, Expansions& made, int value);
inline const std::string& ExpandedOf(const std::string& format, Expansions& made, int value) {
  return made.expanded[value] ? made.texts[value] : Expand(format, made, value);
}

// The length of the cursor address of a cell of the screen (0-based), and
// its bytes, which CursorAddressText gives from then on.
size_t ExpandCursorAddress(const Capabilities& caps, EncoderCaches& made, int row, int column);
inline size_t CursorAddressLength(const Capabilities& caps, EncoderCaches& made, int row,
                                  int column) {
  const CursorAddresses* table = made.cursorAddresses.get();
  const uint8_t length = table != nullptr ? table->lengths[row][column] : 0;
  return length != 0 ? length : ExpandCursorAddress(caps, made, row, column);
}
const char* CursorAddressText(const EncoderCaches& made, int row, int column);

// A repeat of a glyph (its byte, as rep takes it) `count` times.
const std::string& RepeatOf(const Capabilities& caps, EncoderCaches& made, int glyph, int count);
