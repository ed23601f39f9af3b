// SPDX-License-Identifier: MIT
#pragma once
// Colour text with pipe codes: "|" and one code byte set the colours, break
// the line or show a bar. Everything the program shows goes through here.
#include <cstdint>

#include "platform/short_text.h"

using PipeText = ShortText;

void WritePipe(PipeText text);

// The cursor shape as HideCursor found it; 0, 0 until the first HideCursor.
extern uint8_t SavedCursorShape[2];  // start line, end line
void HideCursor();
void ShowCursor();
