// SPDX-License-Identifier: MIT
#include "app/status_line.h"

#include "platform/text_screen.h"

// Holds the pieces the screens have in common and redraws the bottom line from one shared text.
// ShowStatus remembers the text it was last given, so that ClearScreenWithStatus can put it back
// after erasing the screen.
PipeText StatusText;

const PipeText TitleLine = SpaceString(19) + LightMagenta + "K" + Magenta + "ytheran " + Blue +
                           "#" + LightBlue + "063 " + LightMagenta + "C" + Magenta + "onfigurator" +
                           NewLine + NewLine;

const PipeText HitEnterText = DarkGray + "[" + LightMagenta + "H" + Magenta + "it " + LightMagenta +
                              "E" + Magenta + "nter" + DarkGray + "]";

// 28 characters, the address, and 29 more: 76 columns, so writing row 25
// never reaches column 80 and never scrolls the screen.
const PipeText StartupStatusText = "  Visit the KYT homepage at " + LightBlue +
                                   "www.example.org/kyt " + LightMagenta +
                                   "for information and updates!";

ShortText SpaceString(uint8_t count) { return RepeatByte(' ', count); }

void ShowStatus(const PipeText& text) {
  // The position is put back at the end, so a status can change while other text is being written.
  int column = CursorColumn();
  int row = CursorRow();
  MoveCursor(1, ScreenRows);
  WritePipeJoined(LightMagenta, text);
  MoveCursor(column, row);
  // ClearScreenWithStatus passes StatusText itself; comparing addresses skips copying it onto
  // itself.
  if (&text != &StatusText) StatusText = text;
}

void ClearScreenWithStatus() {
  ClearScreen();
  ShowStatus(StatusText);
}
