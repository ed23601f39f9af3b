// SPDX-License-Identifier: MIT
#pragma once
// A small xterm model for the benchmark: it follows the cursor movements,
// erasures and text that curses programs send to an xterm-256color terminal,
// so that the driver can tell when a screen is complete by what it shows.
// Colours are read and dropped; only characters are kept.
#include <cstdint>
#include <string>
#include <string_view>

constexpr int EmulatedColumns = 80;
constexpr int EmulatedRows = 25;

struct EmulatedScreen {
  char32_t cells[EmulatedRows][EmulatedColumns];
  int row = 0;     // 0-based
  int column = 0;  // 0-based
  bool wrapPending = false;
  bool insertMode = false;
  int scrollTop = 0;
  int scrollBottom = EmulatedRows - 1;
  int savedRow = 0;
  int savedColumn = 0;
  char32_t lastPrinted = U' ';
  // The parser's state between two reads: a sequence may arrive in pieces.
  int parserState = 0;
  std::string sequence;  // parameters and intermediates of a CSI so far
  uint32_t utf8Code = 0;
  int utf8Left = 0;
  // Bytes the terminal owes the program (answers to status requests).
  std::string replies;
};

void ResetEmulatedScreen(EmulatedScreen& screen);
void FeedEmulatedScreen(EmulatedScreen& screen, std::string_view bytes);

// A row as UTF-8, trailing blanks kept; rows count from 1.
std::string EmulatedRow(const EmulatedScreen& screen, int row);
bool ScreenShows(const EmulatedScreen& screen, std::string_view text);
