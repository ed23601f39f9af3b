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
// when first asked for. The table of texts is made with the first value
// expanded, and each text with its value: a table of strings built at
// start and never used would cost more than the moves it saves, and the
// few values a screen uses then lie together on the heap. The lengths
// stand apart, in two cache lines, since most moves are only weighed.
struct Expansions {
  std::unique_ptr<std::unique_ptr<std::string>[]> texts;
  // Each value's length plus one once it is expanded, 0 before; 255 for
  // a text of 254 bytes or more, whose length its text holds.
  uint8_t lengths[ScreenColumns + 1] = {};
};

// Cursor addresses (cup) of the screen. The table is made with the first
// address and its texts are written only as they are asked for, one after
// the other in the order they were made, so that a screen's few addresses
// share a few pages and cache lines however far apart their places lie;
// the lengths stand apart, in a few cache lines, since most moves only
// weigh an address.
struct CursorAddresses {
  static constexpr size_t Room = 24;
  std::unordered_map<int, std::string> longer;  // those longer than Room
  size_t used = 0;                              // bytes of texts written
  uint8_t lengths[ScreenRows][ScreenColumns] = {};
  // Where each address made begins in texts.
  uint16_t starts[ScreenRows][ScreenColumns];     // NOLINT: written before read
  char texts[ScreenRows * ScreenColumns * Room];  // NOLINT: written before read
};
static_assert(sizeof CursorAddresses::texts <= 65536, "a start must fit in 16 bits");

// A change of look the encoder made once (frame_encoder.cpp), kept by the
// pen's look before and the look after: a screen moves among a few looks
// many times over.
struct LookChange {
  uint32_t key = 0;  // 0: an empty slot
  uint8_t length = 0;
  bool resets = false;  // it begins by turning every attribute off
  char bytes[26] = {};
};

// A repeat (rep) the encoder expanded once, kept by its glyph byte << 8 |
// its count: a screen repeats a few blanks by a few counts many times over.
struct RepeatMade {
  uint32_t key = 0;  // 0: an empty slot
  uint8_t length = 0;
  char bytes[27] = {};
};

// The slot of key in a table of things made once, open-addressed by the
// key's hash: where the key is, else the empty slot where it goes. The
// table is never more than three quarters full: when it would be, it
// starts afresh. A key is never 0, which marks an empty slot.
template <typename Slot, size_t Slots>
Slot& SlotOf(Slot (&slots)[Slots], size_t& used, uint32_t key) {
  if (used >= Slots * 3 / 4) {
    for (Slot& slot : slots) slot.key = 0;
    used = 0;
  }
  size_t index = (key * 0x9E3779B1U) >> 24;  // the product's top bits, the best mixed
  for (;; ++index) {
    Slot& slot = slots[index % Slots];
    if (slot.key == key || slot.key == 0) return slot;
  }
}

// The ways along one axis as the frame encoder weighed them when a move
// first asked for them (0 before): for each count, forward and back, the
// cheapest of single steps and a step by the count; and each absolute
// position.
struct AxisWays {
  uint32_t along[2][ScreenColumns] = {};
  uint32_t toPlace[ScreenColumns] = {};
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
  AxisWays rowWays;
  AxisWays columnWays;
  std::unique_ptr<CursorAddresses> cursorAddresses;
  // Repeats (rep) already expanded: in slots, a few cache lines, and
  // those too long for a slot by glyph byte << 8 | count.
  static constexpr size_t RepeatSlots = 32;
  RepeatMade repeatsMade[RepeatSlots];
  size_t repeatsUsed = 0;
  std::unordered_map<uint32_t, std::string> repeats;
  // How each attribute is shown (frame_encoder.cpp), made when a frame
  // first asks for this colour depth and these attributes (-1: none yet):
  // the code of its look on a glyph; the byte a shown cell holds for its
  // look on a glyph and on a blank; and each byte's glyph as the encoder
  // compares it, the blanks as 0x20. Small, since every frame reads them.
  int lookCodesDepth = -1;
  uint32_t lookCodesBits = 0;
  uint16_t glyphLooks[256] = {};
  uint8_t shownLooks[256][2] = {};
  uint8_t shownGlyphs[256] = {};
  // Open-addressed by the key's hash; a change too long for a slot is
  // made again each time, in lookChangeText.
  static constexpr size_t LookChangeSlots = 64;
  LookChange lookChanges[LookChangeSlots];
  size_t lookChangesUsed = 0;
  std::string lookChangeText;
};

// The format with its number (0 to 80) filled in, expanded when first
// asked for; empty where the terminal lacks it.
const std::string& Expand(const std::string& format, Expansions& made, int value);
inline const std::string& ExpandedOf(const std::string& format, Expansions& made, int value) {
  return made.lengths[value] != 0 ? *made.texts[value] : Expand(format, made, value);
}
// Its length, 0 where the terminal lacks it.
inline size_t ExpandedLength(const std::string& format, Expansions& made, int value) {
  const uint8_t length = made.lengths[value];
  if (length == 0 || length == 255) return ExpandedOf(format, made, value).size();
  return length - 1U;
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

// Bytes the encoder made once and keeps.
struct KeptBytes {
  const char* bytes;
  size_t length;
};

// A repeat of a glyph (its byte, as rep takes it) `count` times; no bytes
// where the terminal lacks it.
KeptBytes RepeatOf(const Capabilities& caps, EncoderCaches& made, int glyph, int count);
