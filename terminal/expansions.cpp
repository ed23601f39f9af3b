// SPDX-License-Identifier: MIT
#include "terminal/expansions.h"

namespace {

// Lengths up to 254 are exact; 255 stands for that size or more.
uint8_t LengthOf(const std::string& text) {
  return static_cast<uint8_t>(text.size() < 255 ? text.size() : 255);
}

}  // namespace

const std::string& Expand(const std::string& format, Expansions& made, int value) {
  // One slot for each value from 0 to 80, hence the + 1. The value is not checked here, so callers
  // must keep to that range.
  if (!made.texts) made.texts.reset(new std::unique_ptr<std::string>[ScreenColumns + 1]);
  std::unique_ptr<std::string>& kept = made.texts[value];
  if (!kept) kept = std::make_unique<std::string>();
  std::string& text = *kept;
  if (!format.empty()) text = ExpandCapability(format, value);
  // Stored as the size plus one, so that a made but empty text gives 1 and not 0: 5 bytes are kept
  // as 6. 255 stands for 254 bytes or more.
  made.lengths[value] = static_cast<uint8_t>(text.size() < 254 ? text.size() + 1 : 255);
  return text;
}

size_t ExpandCursorAddress(const Capabilities& caps, EncoderCaches& made, int row, int column) {
  if (!made.cursorAddresses) made.cursorAddresses.reset(new CursorAddresses);
  CursorAddresses& table = *made.cursorAddresses;
  uint8_t& length = table.lengths[row][column];
  if (length == 0) {
    const std::string address = ExpandCapability(caps.cursorAddress, row, column);
    // Short addresses are packed one after another in texts; others go to a map under the cell's
    // number, row 2 column 5 being 165. CursorAddressText must make the same choice.
    if (address.size() < CursorAddresses::Room) {
      // A place is written once (an empty address adds nothing), so the texts
      // never run past their room.
      table.starts[row][column] = static_cast<uint16_t>(table.used);
      table.used += address.copy(table.texts + table.used, address.size());
    } else {
      table.longer[row * ScreenColumns + column] = address;
    }
    length = LengthOf(address);
  }
  return length;
}

// Needs ExpandCursorAddress to have run for this cell, as it makes nothing itself. Packed texts
// have no terminating zero, so the caller must bring the length.
const char* CursorAddressText(const EncoderCaches& made, int row, int column) {
  const CursorAddresses& table = *made.cursorAddresses;
  if (table.lengths[row][column] < CursorAddresses::Room) {
    return table.texts + table.starts[row][column];
  }
  return table.longer.at(row * ScreenColumns + column).c_str();
}

KeptBytes RepeatOf(const Capabilities& caps, EncoderCaches& made, int glyph, int count) {
  // The glyph is ASCII, from the blank on: the key is never 0.
  const uint32_t key = static_cast<uint32_t>(glyph) << 8 | static_cast<uint32_t>(count);
  RepeatMade& slot = SlotOf(made.repeatsMade, made.repeatsUsed, key);
  if (slot.key == key) return {slot.bytes, slot.length};
  auto [entry, added] = made.repeats.try_emplace(key);
  if (added) entry->second = ExpandCapability(caps.repeat, glyph, count);
  const std::string& text = entry->second;
  // A text too long for a slot stays in the map and leaves the slot unclaimed, so later calls find
  // it there without expanding again.
  if (text.size() > sizeof slot.bytes) return {text.data(), text.size()};
  slot.key = key;
  slot.length = static_cast<uint8_t>(text.size());
  text.copy(slot.bytes, text.size());
  ++made.repeatsUsed;
  // The slot now holds the bytes, so the map's copy can go; text refers into that entry and must
  // not be used after this.
  made.repeats.erase(entry);
  return {slot.bytes, slot.length};
}
