// SPDX-License-Identifier: MIT
#pragma once
// The cell operations of the benchmark's xterm model, shared by its parser
// (screen_emulator.cpp) and its control sequences (screen_sequences.cpp).
#include "bench/screen_emulator.h"

namespace emulation {

constexpr char32_t Blank = U' ';

void ClearCells(EmulatedScreen& s, int row, int fromColumn, int toColumn);
void ClearRows(EmulatedScreen& s, int fromRow, int toRow);
// Rows top..bottom move up by one (a line feed at the bottom of the region).
void ScrollRegionUp(EmulatedScreen& s, int top, int bottom);
void ScrollRegionDown(EmulatedScreen& s, int top, int bottom);
void LineFeed(EmulatedScreen& s);
void MoveTo(EmulatedScreen& s, int row, int column);  // clamped to the screen
// Shows a glyph at the cursor as xterm does: the wrap waits for the next one.
void Print(EmulatedScreen& s, char32_t glyph);
// A CSI sequence, its parameters in s.sequence, ended by `final`.
void RunCsi(EmulatedScreen& s, char final);

}  // namespace emulation
