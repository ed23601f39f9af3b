// SPDX-License-Identifier: MIT
#include "terminal/colours.h"

// Turns a PC attribute byte into a Look in two steps: both colours are renumbered for ANSI, then
// fitted to the terminal's depth.
int AnsiColourOf(int pcColour) {
  int blue = pcColour & 1;
  int red = (pcColour >> 2) & 1;
  return (pcColour & 0b1010) | (blue << 2) | red;
}

Look LookOfAttribute(uint8_t attribute, ColourDepth depth) {
  int foreground = AnsiColourOf(attribute & 0x0F);
  int background = AnsiColourOf((attribute >> 4) & 0x07);
  Look look;
  look.blink = (attribute & 0x80) != 0;
  bool bright = foreground >= 8;
  // Attribute 0x1E is ANSI 11 on 4: kept so for Sixteen, bold 3 on 4 for EightWithBold, bold and
  // reversed without colours for None.
  switch (depth) {
    case ColourDepth::Sixteen: break;
    case ColourDepth::EightWithBold:
      look.bold = bright;
      foreground &= 7;
      break;
    case ColourDepth::None:
      look.bold = bright;
      look.reverse = background != 0;
      return look;
  }
  look.foreground = static_cast<int8_t>(foreground);
  look.background = static_cast<int8_t>(background);
  return look;
}
