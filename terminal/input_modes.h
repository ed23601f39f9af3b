// SPDX-License-Identifier: MIT
#pragma once
// Bracketed paste and mouse reports (input_modes.cpp): modes of the
// terminal that stay on until they are turned off. They go on with
// full-screen mode and off with it, so every road that leaves it (the end,
// a crash, a stop) turns them off too.
#include <string>

#include "terminal/capabilities.h"

struct InputModes {
  std::string on;   // sent with the bytes that enter full-screen mode
  std::string off;  // and with those that leave it
  bool mouse = false;
};

// Decides, from the terminal's capabilities, what to turn on: bracketed
// paste where the terminal has it, and, when mouseWanted, mouse reports in
// the SGR form (a terminal without that form sends the older one, which is
// dropped).
InputModes ChooseInputModes(const Capabilities& caps, bool mouseWanted);
