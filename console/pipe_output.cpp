// SPDX-License-Identifier: MIT
#include "console/pipe_output.h"

#include "platform/text_screen.h"

uint8_t SavedCursorShape[2] = {0, 0};

namespace {

constexpr uint8_t Bar = '|';

uint8_t ApplyAlias(uint8_t code) {
  switch (code) {
    case '0': return 0x00;
    case '8': return 0x08;
    case '9': return 0x09;
    case 'E': return 0x1A;
    case 'a': return 0x0A;
    case 'd': return 0x0D;
    default: return code;
  }
}

void SetForeground(uint8_t code) {
  uint8_t blink = code >= 16 ? 0x80 : 0x00;
  TextAttribute = static_cast<uint8_t>((TextAttribute & 0x70) | blink | (code & 0x0F));
}

void SetBackground(uint8_t code) {
  TextAttribute = static_cast<uint8_t>((TextAttribute & 0x8F) | ((code - 0x20) << 4));
}

// Acts on the code byte after a bar (never one of 0x28-0x2F).
void ApplyCode(uint8_t code) {
  code = ApplyAlias(code);
  if (code <= 0x1F) {
    SetForeground(code);
  } else if (code <= 0x27) {
    SetBackground(code);
  } else if (code == 'c') {
    WriteScreenChar(Bar);
  } else if (code == 'e') {
    WriteScreenChar(13);
    WriteScreenChar(10);
  }
  // Any other code byte is dropped together with its bar.
}

}  // namespace

void WritePipe(const PipeText& text) {
  // A bar in the last place is written as a bar after the rest.
  const bool finalBar = !text.Empty() && text.Last() == Bar;
  const int length = finalBar ? text.length - 1 : text.length;
  int i = 0;
  while (i < length) {
    uint8_t byte = text[i];
    if (byte != Bar) {
      // The plain bytes up to the next bar, in one go.
      int end = i + 1;
      while (end < length && text[end] != Bar) ++end;
      WriteScreenChars(text.bytes + i, end - i);
      i = end;
      continue;
    }
    if (i + 1 >= length) break;  // a bar with no code byte shows nothing
    uint8_t code = text[i + 1];
    if (code >= 0x28 && code <= 0x2F) {
      // Not a code: the bar is shown, and the byte after it is met as a
      // plain character on the next step.
      WriteScreenChar(Bar);
      ++i;
      continue;
    }
    ApplyCode(code);
    i += 2;
  }
  if (finalBar) WriteScreenChar(Bar);
}

void HideCursor() {
  ReadCursorShape(SavedCursorShape[0], SavedCursorShape[1]);
  SetCursorShape(0xFF, 0xFF);
}

void ShowCursor() { SetCursorShape(SavedCursorShape[0], SavedCursorShape[1]); }
