// SPDX-License-Identifier: MIT
// The paste and mouse modes a terminal is asked for, from its terminfo
// entry: a terminal that reports the mouse as xterm does gets paste
// brackets and SGR mouse reports (the mouse only when wanted), one that
// names the brackets alone gets those, and one with neither gets nothing.
// Whatever goes on, the off bytes turn off.
#include "terminal/input_modes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
    InputModes modes = ChooseInputModes(caps, c.mouseWanted);
    EXPECT_EQ(modes.on, c.on) << c.type << " " << c.mouseWanted;
    EXPECT_EQ(modes.off, c.off) << c.type << " " << c.mouseWanted;
    EXPECT_EQ(modes.mouse, c.on.find(MouseOn) != std::string::npos) << c.type;
  }
}

// A terminal that names only the brackets (BE) gets them, and no mouse.
TEST(InputModes, BracketsWithoutAMouse) {
  Capabilities caps;
  caps.bracketedPaste = true;
  InputModes modes = ChooseInputModes(caps, true);
  EXPECT_EQ(modes.on, PasteOn);
  EXPECT_EQ(modes.off, PasteOff);
  EXPECT_FALSE(modes.mouse);
}

// The entry's own strings for the brackets (BE, BD) are the ones sent,
// from an entry compiled for the test with the system's tic.
TEST(InputModes, TheEntrysOwnBracketStrings) {
  namespace fs = std::filesystem;
  fs::path folder = fs::temp_directory_path() / ("kytcfg-paste-" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "kyt-paste.src")
      << "kyt-paste|brackets of its own,\n"
         "\tcup=\\E[%i%p1%d;%p2%dH, BE=\\E[?2004;7h, BD=\\E[?2004;7l,\n";
  std::string compile = "tic -x -o '" + folder.string() + "' '" +
                        (folder / "kyt-paste.src").string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
  setenv("TERMINFO", folder.c_str(), 1);
  Capabilities caps;
  std::string whyNot;
  bool loaded = LoadCapabilities("kyt-paste", caps, whyNot);
  unsetenv("TERMINFO");
  fs::remove_all(folder);
  ASSERT_TRUE(loaded) << whyNot;
  InputModes modes = ChooseInputModes(caps, true);
  EXPECT_EQ(modes.on, "\x1b[?2004;7h");
  EXPECT_EQ(modes.off, "\x1b[?2004;7l");
  EXPECT_FALSE(modes.mouse);
}

}  // namespace
