// SPDX-License-Identifier: MIT
#pragma once
// PC text attributes in terminal colours. Pure, no terminal types.
#include <cstdint>
#include <string>

// The ANSI number of PC colour n (0-15). The PC counts the colour bits as
// blue (bit 0), green, red (bit 2); ANSI counts red (bit 0), green, blue
// (bit 2). Swapping bits 0 and 2 maps one onto the other: PC 1 blue is
// ANSI 4, PC 4 red is ANSI 1, PC 6 brown is ANSI 3 (yellow's dark half),
// PC 9 light blue is ANSI 12. The bright bit (3) stays where it is.
int AnsiColourOf(int pcColour);

// The SGR sequence that shows an attribute from the default state: bright
// foregrounds as 90-97 on a terminal of 16 colours, else as bold 30-37;
// background 40-47; blink 5.
std::string SgrOfAttribute(uint8_t attribute, bool sixteenColours);
