// SPDX-License-Identifier: MIT
#pragma once
// The screen pieces every Configurator screen shares: the title, the status
// line on row 25 and runs of spaces.
#include <cstdint>

#include "console/pipe_output.h"

extern PipeText StatusText;
extern const PipeText TitleLine;
extern const PipeText HitEnterText;
extern const PipeText StartupStatusText;

ShortText SpaceString(uint8_t count);
void ShowStatus(const PipeText& text);
void ClearScreenWithStatus();
