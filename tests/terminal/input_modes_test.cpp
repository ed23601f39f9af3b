// SPDX-License-Identifier: MIT
// The paste and mouse modes a terminal is asked for, from its terminfo
// entry: a terminal that reports the mouse as xterm does gets paste
// brackets and SGR mouse reports (the mouse only when wanted), one that
// names the brackets alone gets those, and one with neither gets nothing.
// Whatever goes on, the off bytes turn off.
#include <gtest/gtest.h>

#include <string>

#include "terminal/parts.h"

namespace {

const std::string PasteOn = "\x1b[?2004h";
const std::string PasteOff = "\x1b[?2004l";
const std::string MouseOn = "\x1b[?1000h\x1b[?1006h";
const std::string MouseOff = "\x1b[?1006l\x1b[?1000l";

TEST(InputModes, AsTheTerminalsEntrySays) {
  struct Case {
    const char* type;
    bool mouseWanted;
    std::string on, off;
  };
  const Case cases[] = {
      {"xterm-256color", true, PasteOn + MouseOn, MouseOff + PasteOff},
      {"xterm-256color", false, PasteOn, PasteOff},
      {"screen", true, PasteOn + MouseOn, MouseOff + PasteOff},  // tmux's default
      {"linux", true, PasteOn + MouseOn, MouseOff + PasteOff},
      {"vt100", true, "", ""},
  };
  for (const Case& c : cases) {
    Capabilities caps;
    std::string whyNot;
    ASSERT_TRUE(LoadCapabilities(c.type, caps, whyNot)) << whyNot;
    ChooseInputModes(caps, c.mouseWanted);
    EXPECT_EQ(InputModesOnBytes(), c.on) << c.type << " " << c.mouseWanted;
    EXPECT_EQ(InputModesOffBytes(), c.off) << c.type << " " << c.mouseWanted;
    EXPECT_EQ(MouseReportsOn(), c.on.find(MouseOn) != std::string::npos) << c.type;
  }
}

// A terminal that names only the brackets (BE) gets them, and no mouse.
TEST(InputModes, BracketsWithoutAMouse) {
  Capabilities caps;
  caps.bracketedPaste = true;
  ChooseInputModes(caps, true);
  EXPECT_EQ(InputModesOnBytes(), PasteOn);
  EXPECT_EQ(InputModesOffBytes(), PasteOff);
  EXPECT_FALSE(MouseReportsOn());
}

}  // namespace
