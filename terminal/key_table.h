// SPDX-License-Identifier: MIT
#pragma once
// The PC scan codes of the keys that a terminal sends as sequences, as
// tables the key decoder reads. Pure, no terminal types.
#include <cstdint>

// The keys without a character that sequences name. F1 + n is F(n + 1).
enum NamedKey : uint8_t {
  NoKey,
  KeyUp,
  KeyDown,
  KeyLeft,
  KeyRight,
  KeyHome,
  KeyEnd,
  KeyPageUp,
  KeyPageDown,
  KeyInsert,
  KeyDelete,
  KeyF1,
};
constexpr int NamedKeyCount = KeyF1 + 12;

// The scan code of a key held with the modifiers of an xterm sequence: the
// parameter is 1 + Shift 1 + Alt 2 + Ctrl 4 + Meta 8 (Meta counts as Alt).
// As on the PC, Alt wins over Ctrl and Ctrl over Shift. 0: no such code
// (NoKey, or a parameter out of range).
uint8_t ScanCodeOf(NamedKey key, int modifier);

// The key of "CSI n ~" (VT220 numbering; 7 and 8 as rxvt sends Home, End).
NamedKey KeyOfTildeNumber(int number);
// The key of a CSI or SS3 sequence that ends in A-D, H, F or P-S.
NamedKey KeyOfFinalByte(uint8_t finalByte);

// The scan code that Alt with this character gives (Alt-Q 16 ... Alt-M 50
// in either case, Alt-1 120 ... Alt-0 129); 0 for any other character.
uint8_t AltScanCodeOf(uint8_t character);

// The character of a keypad key in application mode ("SS3 p" is 0, "SS3
// M" Enter); -1 when the byte names none.
int KeypadCharacterOf(uint8_t finalByte);
