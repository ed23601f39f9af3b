// SPDX-License-Identifier: MIT
#pragma once
// The bytes that bring a terminal from what it shows to a new screen of
// the model. Pure: the capability table, the new screen and what the
// terminal shows (cells, pen, cursor) go in; the bytes come out and the
// record of what the terminal shows is brought up to date. Only changed
// cells are sent, with the cheapest cursor moves the terminal offers, one
// change of look (only of what changed) where the look changes, erase to
// the end of a row and repeats where they cost less.
#include <cstdint>
#include <string>

#include "platform/text_screen.h"
#include "terminal/capabilities.h"
#include "terminal/colours.h"
#include "terminal/expansions.h"

// A look as one number (frame_encoder.cpp): two looks are alike exactly
// when their codes are equal.
uint32_t LookCodeOf(const Look& look);

// The terminal's current attributes, which every glyph written takes, as
// the code of their look. With it, the alternate character set as
// glyph_output.h tracks it.
struct Pen {
  bool known = false;
  uint32_t look = 0;  // LookCodeOf(Look{}): the terminal's own colours
  int8_t alternate = -1;
};

// A cell as the terminal shows it, compared as one value of 16 bits (a
// screen of them is 4 KB, touched every frame): its glyph's byte (the
// blanks 0x00 and 0xFF as 0x20) and a byte that stands for its look, so
// that two cells that look alike count as equal. For a glyph that byte is
// the first attribute of its look; for a blank, whose look keeps no
// foreground, the look code shifted down past the foreground
// (frame_encoder.cpp).
class ShownCell {
 public:
  constexpr ShownCell() = default;
  static constexpr ShownCell Of(uint8_t glyph, uint8_t look) {
    return ShownCell(static_cast<uint16_t>(glyph << GlyphShift | look));
  }
  // Equal to no cell of a frame (0xFF is a blank, shown as 0x20): what a
  // terminal that cannot clear shows.
  static constexpr ShownCell Unknown() { return ShownCell(0xFFFFU); }
  constexpr uint8_t Glyph() const { return static_cast<uint8_t>(value_ >> GlyphShift); }
  constexpr uint8_t Look() const { return static_cast<uint8_t>(value_); }
  constexpr bool operator==(const ShownCell&) const = default;

 private:
  static constexpr int GlyphShift = 8;
  explicit constexpr ShownCell(uint16_t value) : value_(value) {}
  uint16_t value_ = 0;
};

// What the terminal shows, carried from one frame to the next.
struct ShownTerminal {
  bool cellsKnown = false;
  ShownCell cells[ScreenRows][ScreenColumns] = {};
  Pen pen;
  int cursorRow = -1;  // 0-based; -1 while unknown
  int cursorColumn = -1;
  int cursorVisible = -1;  // 0 or 1; -1 while unknown
  int rows = ScreenRows;   // the terminal's size
  int columns = ScreenColumns;
};

// The rows of the model a frame shows, from cells on: all 25, or 24 on a
// terminal of 24 rows (the presenter picks which), each drawn on the
// terminal's row of its place in the frame.
struct Frame {
  const ScreenCell (*cells)[ScreenColumns];
  int cursorRow;  // 0-based, counted from the frame's first row
  int cursorColumn;
  bool cursorVisible;
  bool bell;
  int rows = ScreenRows;
};

// Appends the bytes that show frame on a terminal that shows `shown`, and
// records in `shown` what the terminal shows after them. With the cells
// unknown it clears the terminal first. Appends nothing when nothing the
// terminal shows would change.
// The strings it expands go to `made`, kept from frame to frame.
void EncodeFrame(const Capabilities& caps, EncoderCaches& made, const Frame& frame,
                 ShownTerminal& shown, std::string& out);

// Appends what sets the pen to look: only what differs, in one SGR
// sequence where the terminal's strings allow it; an attribute that must
// go off resets all first.
void AppendLookChange(const Capabilities& caps, EncoderCaches& made, const Look& look, Pen& pen,
                      std::string& out);

// Forgets what the terminal shows, so the next frame clears and repaints.
void ForgetShown(ShownTerminal& shown);
