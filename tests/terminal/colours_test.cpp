// SPDX-License-Identifier: MIT
// PC colours as terminal colours, and the final screen that stays on the
// normal screen when the program ends.
#include "terminal/colours.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text_screen.h"
#include "terminal/final_screen.h"

namespace {

TEST(TerminalColours, SwapTheBlueAndRedBits) {
  const int ansiOfPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(AnsiColourOf(pc), ansiOfPc[pc]) << "PC colour " << pc;
}

TEST(TerminalColours, SgrOfAnAttribute) {
  struct Case {
    uint8_t attribute;
    bool sixteenColours;
    const char* sgr;
  };
  const Case cases[] = {
      {0x07, true, "\x1b[0;37;40m"},     // light grey on black
      {0x1E, true, "\x1b[0;93;44m"},     // yellow on blue
      {0x1E, false, "\x1b[0;1;33;44m"},  // yellow as bold brown
      {0x08, false, "\x1b[0;1;30;40m"},  // dark grey as bold black
      {0x4F, true, "\x1b[0;97;41m"},     // white on red
      {0x8C, true, "\x1b[0;91;40;5m"},   // blinking light red
      {0x61, true, "\x1b[0;34;43m"},     // blue on brown
      {0x70, false, "\x1b[0;30;47m"},    // black on light grey
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SgrOfAttribute(c.attribute, c.sixteenColours), c.sgr)
        << "attribute " << std::hex << int(c.attribute);
  }
}

void Write(int column, int row, const std::string& text, uint8_t attribute) {
  MoveCursor(column, row);
  TextAttribute = attribute;
  for (char byte : text) WriteScreenChar(static_cast<uint8_t>(byte));
}

const std::string Grey = "\x1b[0;37;40m";
const std::string LightRed = "\x1b[0;91;40m";
const std::string Reset = "\x1b[0m";

TEST(TerminalFinalScreen, PrintsRowsDownToTheCursorInTheirColours) {
  struct Case {
    const char* what;
    void (*draw)();
    std::string printed;
  };
  const Case cases[] = {
      {"a blank screen prints nothing", [] {}, ""},
      {"the cursor's row left out when blank",
       [] {
         Write(1, 1, "Changes saved.", 0x07);
         MoveCursor(1, 2);
       },
       Grey + "Changes saved." + Reset + "\r\n"},
      {"the cursor's row printed when it holds text",
       [] {
         Write(1, 1, "Name:", 0x07);
         Write(7, 1, "x", 0x0C);
       },
       Grey + "Name: " + LightRed + "x" + Reset + "\r\n"},
      {"blank rows above the cursor stay, trailing blanks go",
       [] {
         Write(3, 1, "a  ", 0x07);
         Write(1, 3, "Time expired!\r\n", 0x0C);
       },
       Grey + "  a" + Reset + "\r\n\r\n" + LightRed + "Time expired!" + Reset + "\r\n"},
      {"glyphs, never raw bytes",
       [] {
         ScreenCells[0][0] = {0x1B, 0x07};
         ScreenCells[0][1] = {0x07, 0x07};
         ScreenCells[0][2] = {0xB3, 0x07};
         ScreenCells[0][3] = {0x00, 0x07};
         ScreenCells[0][4] = {0x0D, 0x07};
         MoveCursor(1, 1);
       },
       Grey + "←•│ ♪" + Reset + "\r\n"},
  };
  for (const Case& c : cases) {
    ResetTextScreen();
    c.draw();
    EXPECT_EQ(FinalScreenText(true), c.printed) << c.what;
  }
}

}  // namespace
