// SPDX-License-Identifier: MIT
#pragma once
// Every read from the keyboard: a line with echo, one option key, a pause.
#include <cstdint>

#include "console/pipe_output.h"

extern PipeText PausePrompt;
extern PipeText PauseTrailer;

// keyword: "", "@RKEY" (single-key mode) or "@ATRSK" (echo "*").
ShortText ReadLine(ShortText keyword, uint8_t maximumLength);
// Returns the key as typed; 13 when Enter came before any other key.
uint8_t PromptKey(ShortText prompt);
void PauseForEnter();
ShortText UpperText(ShortText text);
