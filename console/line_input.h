// SPDX-License-Identifier: MIT
#pragma once
// Every read from the keyboard: a line with echo, one option key, a pause.
#include <cstdint>

#include "console/pipe_output.h"

enum class ReadMode {
  Echo,       // each stored key is shown as typed
  Masked,     // each stored key is shown as "*"
  SingleKey,  // as Echo, and the line ends once it is full, without Enter
};

ShortText ReadLine(ReadMode mode, uint8_t maximumLength);
// Reads one key, shown at the cursor. Returns the key as typed; 13 when
// Enter came before any other key.
uint8_t PromptKey();

// What a pause shows unless its caller has a prompt of its own.
inline constexpr PipeLiteral PressEnterPrompt = NewLine + Yellow + "Press " + LightBlue + "[" +
                                                LightCyan + "ENTER" + LightBlue + "] " + Yellow +
                                                "to continue...";
// Shows the prompt, waits for Enter and moves two lines down.
void PauseForEnter(PipeText prompt = PressEnterPrompt);
ShortText UpperText(ShortText text);
