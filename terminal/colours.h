// SPDX-License-Identifier: MIT
#pragma once
// PC text attributes as a terminal shows them. Pure, no terminal types.
#include <cstdint>

// The ANSI number of PC colour n (0-15). The PC counts the colour bits as
// blue (bit 0), green, red (bit 2); ANSI counts red (bit 0), green, blue
// (bit 2). Swapping bits 0 and 2 maps one onto the other: PC 1 blue is
// ANSI 4, PC 4 red is ANSI 1, PC 6 brown is ANSI 3 (yellow's dark half),
// PC 9 light blue is ANSI 12. The bright bit (3) stays where it is.
int AnsiColourOf(int pcColour);

// What a terminal can show of the PC's colours.
enum class ColourDepth {
  Sixteen,        // ANSI 0-15 as foregrounds, 0-7 as backgrounds
  EightWithBold,  // ANSI 0-7; the bright half of the foregrounds shown bold
  None,           // no colour: bright texts bold, coloured backgrounds reversed
};

// How a cell looks on the terminal. A colour of -1 is the terminal's own
// (no colour is set).
struct Look {
  int8_t foreground = -1;
  int8_t background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const Look&) const = default;
};

// The one place that decides how an attribute (foreground in bits 0-3,
// background in bits 4-6, blink in bit 7) looks on a terminal of the given
// depth; the live screen, the screen left after the end and the pictures
// of the screenshot tool all take their looks from it.
Look LookOfAttribute(uint8_t attribute, ColourDepth depth);
