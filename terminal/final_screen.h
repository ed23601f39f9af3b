// SPDX-License-Identifier: MIT
#pragma once
// The last screen of the program as plain terminal output, for the normal
// screen after the full-screen mode has ended. Pure, no terminal types.
#include <string>

#include "terminal/capabilities.h"
#include "terminal/expansions.h"

// Rows 1 to the cursor's row of the screen model (the cursor's row left out
// when it is blank, so that the shell prompt takes its place), each row in
// its looks and glyphs as the terminal takes them (glyph_output.h), trailing blanks trimmed, the
// attributes turned off at the end of every row that set them, and a CR LF after every row. It
// starts from attributes off. No byte of the model is ever sent raw.
std::string FinalScreenText(const Capabilities& caps, EncoderCaches& made);
