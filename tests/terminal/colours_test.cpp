// SPDX-License-Identifier: MIT
// PC colours as terminal looks, and the final screen that stays on the
// normal screen when the program ends.
#include "terminal/colours.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text_screen.h"
#include "terminal/capabilities.h"
#include "terminal/final_screen.h"

namespace {

TEST(TerminalColours, SwapTheBlueAndRedBits) {
  const int ansiOfPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(AnsiColourOf(pc), ansiOfPc[pc]) << "PC colour " << pc;
}

TEST(TerminalColours, LookOfAnAttributeOnEachDepth) {
  constexpr auto Sixteen = ColourDepth::Sixteen;
  constexpr auto Eight = ColourDepth::EightWithBold;
  constexpr auto None = ColourDepth::None;
  struct Case {
    uint8_t attribute;
    ColourDepth depth;
    Look look;  // foreground, background, bold, blink, reverse
  };
  const Case cases[] = {
      {0x07, Sixteen, {7, 0, false, false, false}},   // light grey on black
      {0x1E, Sixteen, {11, 4, false, false, false}},  // yellow on blue
      {0x4F, Sixteen, {15, 1, false, false, false}},  // white on red
      {0x8C, Sixteen, {9, 0, false, true, false}},    // blinking light red
      {0x61, Sixteen, {4, 3, false, false, false}},   // blue on brown
      {0x1E, Eight, {3, 4, true, false, false}},      // yellow as bold brown
      {0x08, Eight, {0, 0, true, false, false}},      // dark grey as bold black
      {0x70, Eight, {0, 7, false, false, false}},     // black on light grey
      {0xF9, Eight, {4, 7, true, true, false}},       // blinking light blue on grey
      {0x07, None, {-1, -1, false, false, false}},    // the terminal's own look
      {0x0F, None, {-1, -1, true, false, false}},     // bright text bold
      {0x1E, None, {-1, -1, true, false, true}},      // a coloured background reversed
      {0x70, None, {-1, -1, false, false, true}},
      {0x84, None, {-1, -1, false, true, false}},  // blink kept
  };
  for (const Case& c : cases) {
    Look look = LookOfAttribute(c.attribute, c.depth);
    EXPECT_EQ(look.foreground, c.look.foreground) << "attribute " << std::hex << int(c.attribute);
    EXPECT_EQ(look.background, c.look.background) << "attribute " << std::hex << int(c.attribute);
    EXPECT_EQ(look.bold, c.look.bold) << "attribute " << std::hex << int(c.attribute);
    EXPECT_EQ(look.blink, c.look.blink) << "attribute " << std::hex << int(c.attribute);
    EXPECT_EQ(look.reverse, c.look.reverse) << "attribute " << std::hex << int(c.attribute);
  }
}

// No colour: every attribute's look uses no colour at all.
TEST(TerminalColours, NoColourLooksSetNoColour) {
  for (int attribute = 0; attribute < 256; ++attribute) {
    Look look = LookOfAttribute(static_cast<uint8_t>(attribute), ColourDepth::None);
    EXPECT_EQ(look.foreground, -1) << attribute;
    EXPECT_EQ(look.background, -1) << attribute;
  }
}

// --no-color, or NO_COLOR set to anything but the empty text, turns the
// colours off on any terminal; otherwise the terminal's depth stands.
TEST(TerminalColours, NoColourWhenAskedOrNoColorIsSet) {
  struct Case {
    ColourDepth terminal;
    bool asked;
    const char* variable;
    ColourDepth chosen;
  };
  constexpr auto Sixteen = ColourDepth::Sixteen;
  constexpr auto Eight = ColourDepth::EightWithBold;
  constexpr auto None = ColourDepth::None;
  const Case cases[] = {
      {Sixteen, false, nullptr, Sixteen}, {Eight, false, nullptr, Eight},
      {None, false, nullptr, None},       {Sixteen, false, "", Sixteen},
      {Sixteen, false, "1", None},        {Eight, false, "0", None},
      {Sixteen, true, nullptr, None},     {Eight, true, "", None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChosenColourDepth(c.terminal, c.asked, c.variable), c.chosen)
        << static_cast<int>(c.terminal) << " asked " << c.asked << " NO_COLOR "
        << (c.variable == nullptr ? "unset" : c.variable);
  }
}

void Write(int column, int row, const std::string& text, uint8_t attribute) {
  MoveCursor(column, row);
  TextAttribute = attribute;
  for (char byte : text) WriteScreenChar(static_cast<uint8_t>(byte));
}

Capabilities CapabilitiesOf(const char* type) {
  Capabilities caps;
  std::string whyNot;
  EXPECT_TRUE(LoadCapabilities(type, caps, whyNot)) << whyNot;
  return caps;
}

// xterm-256color's strings: each row starts from attributes off.
const std::string Grey = "\x1b[37;40m";
const std::string LightRed = "\x1b[91m";
const std::string LightRedFromOff = "\x1b[91;40m";
const std::string Reset = "\x1b(B\x1b[m";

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
       Grey + "  a" + Reset + "\r\n\r\n" + LightRedFromOff + "Time expired!" + Reset + "\r\n"},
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
  const Capabilities caps = CapabilitiesOf("xterm-256color");
  for (const Case& c : cases) {
    ResetTextScreen();
    c.draw();
    EncoderCaches made;
    EXPECT_EQ(FinalScreenText(caps, made), c.printed) << c.what;
  }
}

// The same look function as the live screen: 8 colours show the bright
// half bold, and a terminal without colours gets no colour at all.
TEST(TerminalFinalScreen, FollowsTheTerminalsColourDepth) {
  struct Case {
    const char* type;
    std::string printed;
  };
  const Case cases[] = {
      {"xterm", "\x1b[37;40mOK \x1b[1;31mno\x1b(B\x1b[m\r\n"},
      {"vt100", "OK \x1b[1mno\x1b[m\x0f\r\n"},
  };
  for (const Case& c : cases) {
    ResetTextScreen();
    Write(1, 1, "OK ", 0x07);
    Write(4, 1, "no", 0x0C);
    EncoderCaches made;
    EXPECT_EQ(FinalScreenText(CapabilitiesOf(c.type), made), c.printed) << c.type;
  }
}

}  // namespace
