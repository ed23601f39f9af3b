// SPDX-License-Identifier: MIT
#pragma once
// The line being typed in a line input and what one key does to it. Pure:
// the line, its cursor and a key go in; the new line, the new cursor and
// the cells of the echo that changed come out. No screen, no keyboard:
// ReadLine shows what changed.
#include <cstdint>

#include "platform/short_text.h"

enum class EditKey : uint8_t {
  None,       // does nothing: Up, Down and the other keys without a character
  Character,  // goes in at the cursor
  Backspace,  // removes the character before the cursor
  Delete,     // removes the character under the cursor
  Left,
  Right,
  Home,       // also Ctrl-A
  End,        // also Ctrl-E
  ClearLine,  // Ctrl-U: the whole line
  CutToEnd,   // Ctrl-K: from the cursor to the end
  Enter,
};

// The edit a key code stands for: a code of a key with a character, or the
// scan code of a key without one. Every code that is no edit (Ctrl-Z too,
// which would end the file its line is saved in) is None.
EditKey EditKeyOfCode(uint8_t code);
EditKey EditKeyOfScanCode(uint8_t scanCode);
// What a typed character is stored as: Ctrl-G (the bell) as the small dot.
uint8_t StoredCharacter(uint8_t code);

struct LineBeingTyped {
  ShortText line;
  uint8_t cursor = 0;  // where the next character goes, 0 to line.length
};

// The cells of the echo, counted from its first one, that have to be shown
// again: from `from` up to but not including `to`; a cell past the line's
// end shows a blank. from == to: none. The cursor has moved from where it
// was to the line's new cursor; from is never right of the old cursor, to
// never left of the new one.
struct EchoChange {
  uint8_t from = 0;
  uint8_t to = 0;
};

// Applies one key. The line never grows past maximumLength: a character
// that would make it longer is ignored. A Character key stores `character`.
EchoChange ApplyEditKey(LineBeingTyped& typed, EditKey key, uint8_t character,
                        uint8_t maximumLength);
