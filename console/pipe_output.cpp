// SPDX-License-Identifier: MIT
#include "console/pipe_output.h"

#include <algorithm>
#include <array>

#include "platform/text_screen.h"

uint8_t SavedCursorShape[2] = {0, 0};

namespace {

constexpr uint8_t Bar = '|';

// What a code byte does, looked up rather than worked out on every code:
// a foreground colour 0x00-0x1F (an alias already applied), a background
// 0x20-0x27, or one of these.
constexpr uint8_t ShowsBar = 0xF0;
constexpr uint8_t BreaksLine = 0xF1;
constexpr uint8_t NotACode = 0xF2;  // 0x28-0x2F: the bar is shown, the byte met again
constexpr uint8_t Dropped = 0xF3;

constexpr uint8_t ActionOf(int code) {
  switch (code) {
    case '0': return 0x00;
    case '8': return 0x08;
    case '9': return 0x09;
    case 'E': return 0x1A;
    case 'a': return 0x0A;
    case 'd': return 0x0D;
    case 'c': return ShowsBar;
    case 'e': return BreaksLine;
    default: break;
  }
  if (code <= 0x27) return static_cast<uint8_t>(code);
  return code <= 0x2F ? NotACode : Dropped;
}

constexpr auto CodeActions = [] {
  std::array<uint8_t, 256> actions{};
  for (int code = 0; code < 256; ++code) actions[code] = ActionOf(code);
  return actions;
}();

void SetForeground(uint8_t code) {
  uint8_t blink = code >= 16 ? 0x80 : 0x00;
  TextAttribute = static_cast<uint8_t>((TextAttribute & 0x70) | blink | (code & 0x0F));
}

void SetBackground(uint8_t code) {
  TextAttribute = static_cast<uint8_t>((TextAttribute & 0x8F) | ((code - 0x20) << 4));
}

// The pipe text being written: what its pieces so far leave to the next.
int roomLeft = 0;         // bytes it may still take, as a join keeps 255
bool barPending = false;  // the last piece ended in a bar: the next byte is its code
uint8_t lastByte = 0;     // 0 before the first byte

// Acts on the code byte of a bar; true when the byte is used up, false when
// it is not a code and is met again as a plain character.
bool TakeCodeByte(uint8_t code) {
  const uint8_t action = CodeActions[code];
  if (action <= 0x1F) {
    SetForeground(action);
  } else if (action <= 0x27) {
    SetBackground(action);
  } else if (action == ShowsBar) {
    WriteScreenChar(Bar);
  } else if (action == BreaksLine) {
    WriteScreenChar(13);
    WriteScreenChar(10);
  } else if (action == NotACode) {
    WriteScreenChar(Bar);
    return false;
  }
  // Any other code byte is dropped together with its bar.
  return true;
}

}  // namespace

void StartPipeText() {
  roomLeft = PipeText::Capacity;
  barPending = false;
  lastByte = 0;
}

void WritePipePiece(std::string_view piece) {
  const auto count = static_cast<int>(std::min<size_t>(piece.size(), roomLeft));
  if (count == 0) return;
  roomLeft -= count;
  const auto* bytes = reinterpret_cast<const uint8_t*>(piece.data());
  lastByte = bytes[count - 1];
  int i = 0;
  if (barPending) {
    barPending = false;
    if (TakeCodeByte(bytes[0])) i = 1;
  }
  while (i < count) {
    // The plain bytes up to the next bar, in one go.
    if (bytes[i] != Bar) {
      // A glyph alone between codes ("[", a key) takes the short road.
      if (i + 1 == count || bytes[i + 1] == Bar) {
        WriteScreenChar(bytes[i++]);
      } else {
        i += WriteScreenCharsBefore(bytes + i, count - i, Bar);
      }
    }
    if (i == count) return;
    if (i + 1 == count) {
      barPending = true;  // its code byte, if any, starts the next piece
      return;
    }
    i += TakeCodeByte(bytes[i + 1]) ? 2 : 1;
  }
}

void WritePipeRepeat(uint8_t byte, int count) {
  count = std::min(count, roomLeft);
  if (count <= 0) return;
  if (barPending || byte == Bar || IsTeletypeControl(byte)) {
    // Codes and controls take the byte-by-byte road.
    for (int k = 0; k < count; ++k) WritePipePiece(byte);
    return;
  }
  roomLeft -= count;
  lastByte = byte;
  WriteScreenRepeat(byte, count);
}

void EndPipeText() {
  // A bar in the last place is written as a bar after the rest, whether it
  // stood alone or was the code byte of the bar before it.
  if (lastByte == Bar) WriteScreenChar(Bar);
  roomLeft = 0;
}

void WritePipe(const PipeText& text) {
  StartPipeText();
  WritePipePiece(text.View());
  EndPipeText();
}

void HideCursor() {
  ReadCursorShape(SavedCursorShape[0], SavedCursorShape[1]);
  SetCursorShape(0xFF, 0xFF);
}

void ShowCursor() { SetCursorShape(SavedCursorShape[0], SavedCursorShape[1]); }
