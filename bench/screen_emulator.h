// SPDX-License-Identifier: MIT
#pragma once
// The benchmark's terminal: the tests' emulated terminal (libvterm,
// tests/terminal/emulated_terminal.h) in place of a real one, so that the
// driver can tell when a screen is complete by what it shows, and can
// answer what the program asks the terminal.
#include <memory>
#include <string>
#include <string_view>

#include "tests/terminal/emulated_terminal.h"

constexpr int EmulatedColumns = ScreenColumns;
constexpr int EmulatedRows = ScreenRows;

struct EmulatedScreen {
  std::unique_ptr<Emulator> terminal;
  // Bytes the terminal owes the program (answers to status requests).
  std::string replies;
};

void ResetEmulatedScreen(EmulatedScreen& screen);
void FeedEmulatedScreen(EmulatedScreen& screen, std::string_view bytes);

// A row as UTF-8, trailing blanks kept; rows count from 1.
std::string EmulatedRow(const EmulatedScreen& screen, int row);
bool ScreenShows(const EmulatedScreen& screen, std::string_view text);
// The cursor, rows and columns counting from 1.
int EmulatedCursorRow(const EmulatedScreen& screen);
int EmulatedCursorColumn(const EmulatedScreen& screen);
