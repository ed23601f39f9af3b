// SPDX-License-Identifier: MIT
#pragma once
// Showing a value in a column, and the "Old Line" / "New Line" editor that
// every editor screen uses to change one field.
#include <cstdint>
#include <string_view>

#include "console/pipe_output.h"

constexpr uint8_t CutMarker = 0x10;

// LightCyan and exactly width bytes, as pieces of the pipe text being
// written: the value (value and suffix joined, as a text keeps 255 of them)
// right-aligned when shorter than the width, else its first width bytes
// with CutMarker in the last.
void PutFitField(std::string_view value, uint8_t width, std::string_view suffix = {});
// One "*" per byte of a value of that length: what a masked value shows.
std::string_view StarsFor(uint8_t length);
ShortText EditLine(ShortText old, uint8_t helpIndex, bool masked);
