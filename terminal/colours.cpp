// SPDX-License-Identifier: MIT
#include "terminal/colours.h"

int AnsiColourOf(int pcColour) {
  int blue = pcColour & 1;
  int red = (pcColour >> 2) & 1;
  return (pcColour & 0b1010) | (blue << 2) | red;
}

std::string SgrOfAttribute(uint8_t attribute, bool sixteenColours) {
  int foreground = AnsiColourOf(attribute & 0x0F);
  int background = AnsiColourOf((attribute >> 4) & 0x07);
  bool bright = foreground >= 8;
  std::string sgr = "\x1b[0;";
  if (bright && sixteenColours) {
    sgr += std::to_string(90 + foreground - 8);
  } else {
    if (bright) sgr += "1;";
    sgr += std::to_string(30 + (foreground & 7));
  }
  sgr += ";" + std::to_string(40 + background);
  if ((attribute & 0x80) != 0) sgr += ";5";
  return sgr + "m";
}
