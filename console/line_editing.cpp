// SPDX-License-Identifier: MIT
#include "console/line_editing.h"

#include "platform/key_codes.h"

namespace {

constexpr uint8_t Bell = 7;
constexpr uint8_t SmallDot = 250;

uint8_t Wider(uint8_t a, uint8_t b) { return a > b ? a : b; }
uint8_t Step(uint8_t position, int by) { return static_cast<uint8_t>(position + by); }

// The bytes from `at` on move one place right; the character goes in.
void InsertAt(ShortText& line, uint8_t at, uint8_t character) {
  // Runs from the end down, so that each byte is copied before it is overwritten. The caller has
  // to make sure there is room for one more.
  for (int i = line.length; i > at; --i) line.bytes[i] = line.bytes[i - 1];
  line.bytes[at] = character;
  ++line.length;
}

// Needs `at` to be below the length; on an empty line the length would wrap round to 255.
void RemoveAt(ShortText& line, uint8_t at) {
  for (int i = at; i + 1 < line.length; ++i) line.bytes[i] = line.bytes[i + 1];
  --line.length;
}

EchoChange Insert(LineBeingTyped& typed, uint8_t character, uint8_t maximumLength) {
  // With a maximum of 0 every character is refused, which is what a pause relies on.
  if (typed.line.length >= maximumLength) return {typed.cursor, typed.cursor};
  uint8_t at = typed.cursor;
  InsertAt(typed.line, at, StoredCharacter(character));
  ++typed.cursor;
  // Everything from the new character on has shifted, so it is all shown again: X typed at cursor
  // 1 of "abc" gives "aXbc", cursor 2 and the change {1, 4}.
  return {at, typed.line.length};
}

EchoChange RemoveBefore(LineBeingTyped& typed) {
  if (typed.cursor == 0) return {0, 0};
  // The old length is the end of the change, so that the cell the line no longer fills is shown as
  // a blank. Backspace at the end of "abc" leaves "ab" and gives {2, 3}.
  uint8_t oldLength = typed.line.length;
  --typed.cursor;
  RemoveAt(typed.line, typed.cursor);
  return {typed.cursor, oldLength};
}

// The cursor stays, and the characters after it close up from the right. At the line's end there
// is nothing under it to remove.
EchoChange RemoveUnder(LineBeingTyped& typed) {
  if (typed.cursor == typed.line.length) return {typed.cursor, typed.cursor};
  uint8_t oldLength = typed.line.length;
  RemoveAt(typed.line, typed.cursor);
  return {typed.cursor, oldLength};
}

// Cuts the line at `at` (at most the cursor): the cells from there on blank.
EchoChange CutFrom(LineBeingTyped& typed, uint8_t at) {
  uint8_t oldLength = typed.line.length;
  typed.line.length = at;
  typed.cursor = at;
  return {at, oldLength};
}

// A move to the right shows again the cells it passes, which puts the
// cursor after them; a move to the left shows nothing.
EchoChange MoveTo(LineBeingTyped& typed, uint8_t position) {
  uint8_t from = typed.cursor;
  typed.cursor = position;
  // From 3 to 2 gives {3, 3}, no cells, and the echo just steps back; from 1 to 3 gives {1, 3},
  // the two cells passed.
  return {from, Wider(from, position)};
}

}  // namespace

EditKey EditKeyOfCode(uint8_t code) {
  switch (code) {
    case Backspace: return EditKey::Backspace;
    case Enter: return EditKey::Enter;
    case CtrlA: return EditKey::Home;
    case CtrlE: return EditKey::End;
    case CtrlU: return EditKey::ClearLine;
    case CtrlK: return EditKey::CutToEnd;
    case CtrlZ:
    case 0: return EditKey::None;
    default: return EditKey::Character;
  }
}

EditKey EditKeyOfScanCode(uint8_t scanCode) {
  switch (scanCode) {
    case ScanLeft: return EditKey::Left;
    case ScanRight: return EditKey::Right;
    case ScanHome: return EditKey::Home;
    case ScanEnd: return EditKey::End;
    case ScanDelete: return EditKey::Delete;
    default: return EditKey::None;
  }
}

uint8_t StoredCharacter(uint8_t code) { return code == Bell ? SmallDot : code; }

// Each edit keeps the cursor between 0 and the line's length, which the next one depends on. The
// caller needs the cursor from before the call to place the echo, so it has to save it first.
EchoChange ApplyEditKey(LineBeingTyped& typed, EditKey key, uint8_t character,
                        uint8_t maximumLength) {
  switch (key) {
    case EditKey::Character: return Insert(typed, character, maximumLength);
    case EditKey::Backspace: return RemoveBefore(typed);
    case EditKey::Delete: return RemoveUnder(typed);
    // At either end of the line, Left and Right become a move to the same place, which changes no
    // cells.
    case EditKey::Left: return MoveTo(typed, typed.cursor > 0 ? Step(typed.cursor, -1) : 0);
    case EditKey::Right:
      return MoveTo(typed, typed.cursor < typed.line.length ? Step(typed.cursor, 1) : typed.cursor);
    case EditKey::Home: return MoveTo(typed, 0);
    case EditKey::End: return MoveTo(typed, typed.line.length);
    case EditKey::ClearLine: return CutFrom(typed, 0);
    case EditKey::CutToEnd: return CutFrom(typed, typed.cursor);
    case EditKey::Enter:
    case EditKey::None: break;
  }
  // Enter changes nothing in the line; ending the input is left to the caller.
  return {typed.cursor, typed.cursor};
}
