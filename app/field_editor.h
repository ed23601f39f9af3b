// SPDX-License-Identifier: MIT
#pragma once
// Showing a value in a column, and the "Old Line" / "New Line" editor that
// every editor screen uses to change one field.
#include <cstdint>

#include "console/pipe_output.h"

constexpr uint8_t CutMarker = 0x10;

// LightCyan and exactly width bytes: the value right-aligned when shorter than
// the width, else its first width bytes with CutMarker in the last.
PipeText FitField(const ShortText& value, uint8_t width);
ShortText EditLine(ShortText old, uint8_t helpIndex, bool masked);
