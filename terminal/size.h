// SPDX-License-Identifier: MIT
#pragma once
// The terminal's size (size.cpp): the 80 x 25 screen stands at its
// top-left (on 24 rows without the status line, see screen_view.h); a
// smaller terminal shows a notice instead, until it is large enough again.
#include <string>

#include "platform/text_screen.h"
#include "terminal/capabilities.h"

struct TerminalSize {
  int rows = ScreenRows;
  int columns = ScreenColumns;
};

// The size the terminal on fd tells, or `known` when it tells none (or a
// size of 0). Only the terminal tells its size; LINES and COLUMNS never
// count.
TerminalSize ReadTerminalSize(int fd, TerminalSize known);
// False while the terminal is smaller than 80 x 24.
bool ScreenFits(TerminalSize size);
// Appends the notice shown while the terminal is too small.
void AppendSizeNotice(const Capabilities& caps, TerminalSize size, std::string& out);
