// SPDX-License-Identifier: MIT
#include "app/status_line.h"

#include "platform/text_screen.h"

PipeText StatusText;

// clang-format off
// The byte after a colour code is split off where it could be read as part
// of a hex escape ("\x09" "063").
const PipeText TitleLine = SpaceString(19) + "|dK|\x05ytheran |\x01#|\x09" "063" +
                           " |dC|\x05onfigurator|e|e";

const PipeText HitEnterText = "|8[|dH|\x05it |dE|\x05nter|8]";

// 28 characters, the address, and 29 more: 76 columns, so writing row 25
// never reaches column 80 and never scrolls the screen.
const PipeText StartupStatusText =
    "  Visit the KYT homepage at |\x09" "www.example.org/kyt |dfor information and updates!";

// clang-format on

ShortText SpaceString(uint8_t count) { return RepeatByte(' ', count); }

void ShowStatus(PipeText text) {
  int column = CursorColumn();
  int row = CursorRow();
  MoveCursor(1, ScreenRows);
  WritePipe("|d" + text);
  MoveCursor(column, row);
  StatusText = text;
}

void ClearScreenWithStatus() {
  ClearScreen();
  ShowStatus(StatusText);
}
