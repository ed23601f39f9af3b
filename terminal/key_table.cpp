// SPDX-License-Identifier: MIT
#include "terminal/key_table.h"

#include <cstring>

#include "platform/key_codes.h"

namespace {

// One row of PcCodes: a key's codes by the modifier held, from which ScanCodeOf picks one. The
// table is indexed by NamedKey, so its rows must keep the order of that enum. A code of 0 means
// there is none.
struct PcKeyCodes {
  uint8_t plain, shift, ctrl, alt;
};

// The PC keyboard's codes for each NamedKey. Shift does not change the
// editing keys' codes; the enhanced keyboard gives them with Ctrl and Alt.
const PcKeyCodes PcCodes[NamedKeyCount] = {
    {0, 0, 0, 0},                            // NoKey
    {ScanUp, ScanUp, 141, 152},              // Up
    {ScanDown, ScanDown, 145, 160},          // Down
    {ScanLeft, ScanLeft, 115, 155},          // Left
    {ScanRight, ScanRight, 116, 157},        // Right
    {ScanHome, ScanHome, 119, 151},          // Home
    {ScanEnd, ScanEnd, 117, 159},            // End
    {ScanPageUp, ScanPageUp, 132, 153},      // PgUp
    {ScanPageDown, ScanPageDown, 118, 161},  // PgDn
    {ScanInsert, ScanInsert, 146, 162},      // Ins
    {ScanDelete, ScanDelete, 147, 163},      // Del
    {59, 84, 94, 104},                       // F1
    {60, 85, 95, 105},                       // F2
    {61, 86, 96, 106},                       // F3
    {62, 87, 97, 107},                       // F4
    {63, 88, 98, 108},                       // F5
    {64, 89, 99, 109},                       // F6
    {65, 90, 100, 110},                      // F7
    {66, 91, 101, 111},                      // F8
    {67, 92, 102, 112},                      // F9
    {68, 93, 103, 113},                      // F10
    {133, 135, 137, 139},                    // F11
    {134, 136, 138, 140},                    // F12
};

struct TildeKey {
  int number;
  NamedKey key;
};
// Searched by number, not indexed, because the numbering has gaps (9, 10, 16, 22) and two numbers
// each for Home and End.
const TildeKey TildeKeys[] = {
    {1, KeyHome},
    {2, KeyInsert},
    {3, KeyDelete},
    {4, KeyEnd},
    {5, KeyPageUp},
    {6, KeyPageDown},
    {7, KeyHome},
    {8, KeyEnd},
    {11, NamedKey(KeyF1 + 0)},
    {12, NamedKey(KeyF1 + 1)},
    {13, NamedKey(KeyF1 + 2)},
    {14, NamedKey(KeyF1 + 3)},
    {15, NamedKey(KeyF1 + 4)},
    {17, NamedKey(KeyF1 + 5)},
    {18, NamedKey(KeyF1 + 6)},
    {19, NamedKey(KeyF1 + 7)},
    {20, NamedKey(KeyF1 + 8)},
    {21, NamedKey(KeyF1 + 9)},
    {23, NamedKey(KeyF1 + 10)},
    {24, NamedKey(KeyF1 + 11)},
};

// The letters in the order of their scan codes: three rows of the keyboard.
const char LetterRows[3][11] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
// Codes run on by one within a row, so S, at index 1 of the second row, is 30 + 1 = 31.
const uint8_t RowFirstScanCode[3] = {16, 30, 44};

// Keypad keys in application mode, as "SS3 <byte>".
const char KeypadFinals[] = "pqrstuvwxyjklmnoMX";
// Pairs with KeypadFinals position by position: 'j' at index 10 gives '*'. A change to one string
// needs the same change in the other.
const char KeypadCharacters[] = "0123456789*+,-./\r=";

}  // namespace

uint8_t ScanCodeOf(NamedKey key, int modifier) {
  // Keeps the table index in bounds and leaves held at 0 to 15, the four modifier bits.
  if (key == NoKey || key >= NamedKeyCount || modifier < 1 || modifier > 16) return 0;
  int held = modifier - 1;
  const PcKeyCodes& codes = PcCodes[key];
  // The order of these tests settles combinations: parameter 6 is held 5, Ctrl and Shift, and
  // gives Up the Ctrl code 141.
  if ((held & (2 | 8)) != 0) return codes.alt;
  if ((held & 4) != 0) return codes.ctrl;
  if ((held & 1) != 0) return codes.shift;
  return codes.plain;
}

NamedKey KeyOfTildeNumber(int number) {
  for (const TildeKey& entry : TildeKeys) {
    if (entry.number == number) return entry.key;
  }
  return NoKey;
}

NamedKey KeyOfFinalByte(uint8_t finalByte) {
  switch (finalByte) {
    case 'A': return KeyUp;
    case 'B': return KeyDown;
    case 'C': return KeyRight;
    case 'D': return KeyLeft;
    case 'H': return KeyHome;
    case 'F': return KeyEnd;
    case 'P':
    case 'Q':
    case 'R':
    // The four finals are consecutive, so 'R' is KeyF1 + 2, which is F3.
    case 'S': return NamedKey(KeyF1 + (finalByte - 'P'));
    default: return NoKey;
  }
}

uint8_t AltScanCodeOf(uint8_t character) {
  if (character >= '1' && character <= '9') return static_cast<uint8_t>(120 + character - '1');
  // The 0 key follows 9 in this numbering, so it cannot share the formula above, which would give
  // 119.
  if (character == '0') return 129;
  if (character >= 'A' && character <= 'Z') character = static_cast<uint8_t>(character + 32);
  for (int row = 0; row < 3; ++row) {
    // strchr also matches the terminating NUL, so a zero byte would otherwise pass for a letter
    // just past the row's end.
    const char* place = character == 0 ? nullptr : std::strchr(LetterRows[row], character);
    if (place != nullptr)
      return static_cast<uint8_t>(RowFirstScanCode[row] + (place - LetterRows[row]));
  }
  // DecodeEscaped takes 0 to mean no Alt key, and delivers Esc before decoding the byte by itself.
  return 0;
}

int KeypadCharacterOf(uint8_t finalByte) {
  const char* place = finalByte == 0 ? nullptr : std::strchr(KeypadFinals, finalByte);
  // FinishSs3 asks here first and tries KeyOfFinalByte only on -1, so a final byte listed in both
  // would always be the keypad's.
  return place == nullptr ? -1 : static_cast<uint8_t>(KeypadCharacters[place - KeypadFinals]);
}
