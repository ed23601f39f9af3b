// SPDX-License-Identifier: MIT
// The frame encoder's bytes replayed through a terminal emulator library:
// after every frame the emulated terminal must show the screen model
// (glyphs, colours, bold, blink, reverse, the cursor), for each kind of
// terminal, and the frames must stay small where a frame can be small.
#include "terminal/frame_encoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "app/script_files.h"
#include "app/status_line.h"
#include "platform/keyboard.h"
#include "terminal/glyph_output.h"
#include "terminal/screen_view.h"
#include "tests/support/script_fixtures.h"
#include "tests/support/test_machine.h"
#include "tests/terminal/emulated_terminal.h"

namespace {

using Screen = ModelScreen;

void Write(int column, int row, const std::string& text, uint8_t attribute) {
  MoveCursor(column, row);
  TextAttribute = attribute;
  for (char byte : text) WriteScreenChar(static_cast<uint8_t>(byte));
}

Screen Keep(bool bell = false) { return KeepModelScreen(bell); }

// A menu in a double box on blue, the title bright, the status line on
// grey, the cursor after the prompt.
void DrawMenu() {
  ResetTextScreen();
  TextAttribute = 0x1F;
  ClearScreen();
  Write(10, 3, "\xC9" + std::string(40, '\xCD') + "\xBB", 0x1B);
  for (int row = 4; row < 12; ++row) {
    Write(10, row, "\xBA", 0x1B);
    Write(51, row, "\xBA", 0x1B);
  }
  Write(10, 12, "\xC8" + std::string(40, '\xCD') + "\xBC", 0x1B);
  Write(20, 5, "Main Menu", 0x1E);
  Write(14, 7, "[1] Main Configuration", 0x1F);
  Write(14, 8, "[2] Relog", 0x1F);
  // The last cell set directly: writing it would scroll the screen.
  Write(1, 25, " Status: ready" + std::string(65, ' '), 0x70);
  ScreenCells[24][79] = {' ', 0x70};
  Write(14, 10, "Your Option: ", 0x1A);
}

// An editor: a black screen of fields in several colours, one cut by the
// marker, a blinking warning and a cell in the last column.
void DrawEditor() {
  ResetTextScreen();
  Write(1, 1, "Main Configuration", 0x0F);
  Write(1, 3, "[A] Full Name:", 0x0E);
  Write(16, 3, "Ann Example", 0x07);
  Write(1, 4, "[B] Address  :", 0x0E);
  Write(16, 4, "A long street name that is cut", 0x07);
  ScreenCells[3][45] = {0x10, 0x07};  // the cut marker
  Write(1, 6, "UNSAVED", 0x8C);
  ScreenCells[0][79] = {'*', 0x4F};
  Write(1, 24, "New Line: ", 0x0B);
  Write(11, 24, "abc", 0x0F);
}

struct Pair {
  const char* what;
  Screen before;
  Screen after;
};

std::vector<Pair> Pairs() {
  std::vector<Pair> pairs;
  ResetTextScreen();
  Screen blank = Keep();
  DrawMenu();
  Screen menu = Keep();
  DrawEditor();
  Screen editor = Keep();
  pairs.push_back({"the first screen", blank, menu});
  pairs.push_back({"menu to editor", menu, editor});
  pairs.push_back({"editor to menu", editor, menu});
  Write(14, 24, "d", 0x0F);
  pairs.push_back({"one echoed character", editor, Keep()});
  DrawEditor();
  Write(16, 3, "Ann Example", 0x0A);
  pairs.push_back({"a colour-only change", editor, Keep()});
  DrawEditor();
  Write(1, 6, "UNSAVED", 0x0C);
  pairs.push_back({"blink goes off", editor, Keep()});
  DrawEditor();
  Write(1, 6, "UNSAVED", 0x8C);
  Write(8, 6, "!", 0x8C);
  pairs.push_back({"a blinking cell more", editor, Keep()});
  for (auto [column, row] : {std::pair{1, 1}, {80, 1}, {1, 25}, {40, 13}, {12, 24}, {2, 2}}) {
    DrawEditor();
    MoveCursor(column, row);
    pairs.push_back({"a cursor move", editor, Keep()});
  }
  DrawEditor();
  SetCursorShape(0x20, 0);
  Screen hidden = Keep();
  pairs.push_back({"the cursor hidden", editor, hidden});
  pairs.push_back({"the cursor shown", hidden, editor});
  DrawEditor();
  ScreenCells[3][45] = {'t', 0x07};
  pairs.push_back({"the cut marker goes", editor, Keep()});
  DrawEditor();
  pairs.push_back({"the bell", editor, Keep(true)});
  DrawEditor();
  ScreenCells[24][79] = {'#', 0x4E};
  pairs.push_back({"the bottom-right cell", editor, Keep()});
  return pairs;
}

// The screens of a walk through the program on the fixture files, each as
// it waited for a key, and the screen it ended on: the start-up, the menu,
// every editor, a field typed in and rubbed out, paging, troubleshooting,
// the save toggle and the farewell.
std::vector<Screen> ProgramScreens() {
  TempFolder folder;
  WriteScriptFixtures(folder);
  StartTestMachine();
  ClearScriptTables();
  StatusText = "";
  std::vector<ScreenShot> shots;
  RecordScreenAtEveryKey(&shots);
  const std::string keys = "\r1aZed\b\rq2q3q4q5++-q7\r60";
  int exitCode = RunWithKeys(RunConfigurator, keys);
  AfterKeyRead = nullptr;
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(shots.size(), keys.size()) << "every key was read";
  std::vector<Screen> screens;
  for (const ScreenShot& shot : shots) {
    Screen screen;
    std::memcpy(screen.cells, shot.cells, sizeof screen.cells);
    screen.cursorRow = shot.cursorRow - 1;
    screen.cursorColumn = shot.cursorColumn - 1;
    screen.cursorVisible = shot.cursorVisible;
    screens.push_back(screen);
  }
  screens.push_back(Keep());
  return screens;
}

std::string Encode(const Capabilities& caps, const Screen& screen, ShownTerminal& shown) {
  std::string bytes;
  Frame frame{screen.cells, screen.cursorRow, screen.cursorColumn, screen.cursorVisible,
              screen.bell};
  EncoderCaches made;  // each frame expands the strings afresh: the same bytes
  EncodeFrame(caps, made, frame, shown, bytes);
  return bytes;
}

class FrameReplay : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    std::string whyNot;
    ASSERT_TRUE(LoadCapabilities(GetParam(), caps, whyNot)) << whyNot;
  }
  Capabilities caps;
};

TEST_P(FrameReplay, TheTerminalShowsTheModelAfterEveryFrame) {
  for (const Pair& pair : Pairs()) {
    Emulator emulator;
    ShownTerminal shown;
    emulator.Feed(Encode(caps, pair.before, shown));
    int bellsBefore = emulator.bells;
    std::string frame = Encode(caps, pair.after, shown);
    emulator.Feed(frame);
    EXPECT_EQ(Differences(emulator, pair.after, caps), "") << pair.what;
    EXPECT_EQ(emulator.bells - bellsBefore, pair.after.bell ? 1 : 0) << pair.what;
  }
}

// Frames in a row carry the pen and the cursor: each frame is encoded from
// what the one before left, and a repeated screen costs nothing.
TEST_P(FrameReplay, FramesInARowCarryPenAndCursor) {
  Emulator emulator;
  ShownTerminal shown;
  for (const Pair& pair : Pairs()) {
    for (const Screen* screen : {&pair.before, &pair.after}) {
      emulator.Feed(Encode(caps, *screen, shown));
      EXPECT_EQ(Differences(emulator, *screen, caps), "") << pair.what;
      Screen again = *screen;
      again.bell = false;
      EXPECT_EQ(Encode(caps, again, shown), "") << pair.what << ": the same screen again";
    }
  }
}

// A terminal forgotten (as after a resize) is cleared and drawn whole on
// the next frame, even where the model's rows are those sent before.
TEST_P(FrameReplay, AForgottenTerminalIsDrawnWhole) {
  const std::vector<Screen> screens = ProgramScreens();
  ShownTerminal shown;
  Encode(caps, screens[0], shown);
  ForgetShown(shown);
  Emulator emulator;
  emulator.Feed(std::string(200, 'x'));  // what the terminal showed meanwhile
  emulator.Feed(Encode(caps, screens[0], shown));
  EXPECT_EQ(Differences(emulator, screens[0], caps), "");
}

// Every screen of the program, one after the other and then back again:
// each frame from what the one before left, the emulated terminal showing
// the model after each.
TEST_P(FrameReplay, EveryScreenOfTheProgramThereAndBack) {
  const std::vector<Screen> screens = ProgramScreens();
  ASSERT_GT(screens.size(), 20U);
  std::vector<size_t> order;
  for (size_t i = 0; i < screens.size(); ++i) order.push_back(i);
  for (size_t i = screens.size() - 1; i-- > 0;) order.push_back(i);
  Emulator emulator;
  ShownTerminal shown;
  for (size_t i : order) {
    emulator.Feed(Encode(caps, screens[i], shown));
    ASSERT_EQ(Differences(emulator, screens[i], caps), "") << "screen " << i << " of the walk";
  }
}

// A frame as the presenter makes it for a terminal of `rows` rows: on 24,
// the model's rows 1-24, or 2-25 while the cursor stands on row 25.
std::string EncodeOnRows(const Capabilities& caps, const Screen& screen, ShownTerminal& shown,
                         int rows, int& firstRow) {
  RowsShown shownRows = RowsOnTerminal(rows, screen.cursorRow + 1);
  firstRow = shownRows.first;
  shown.rows = rows;
  std::string bytes;
  Frame frame{screen.cells + firstRow,
              screen.cursorRow - firstRow,
              screen.cursorColumn,
              screen.cursorVisible,
              screen.bell,
              shownRows.count};
  EncoderCaches made;
  EncodeFrame(caps, made, frame, shown, bytes);
  return bytes;
}

// On a terminal of 24 rows: every screen of the walk there and back, and
// the editor with the cursor moved to row 25 and back (the view moves down
// a row and up again), each showing the model's rows it should, the
// cursor on its row, and nothing written past the terminal's last row.
TEST_P(FrameReplay, TwentyFourRowsShowTheRowsAboveTheStatusLine) {
  std::vector<Screen> screens = ProgramScreens();
  DrawEditor();
  Screen editor = Keep();
  MoveCursor(5, 25);
  Screen onRow25 = Keep();
  for (const Screen* screen : {&editor, &onRow25, &editor, &onRow25}) screens.push_back(*screen);
  for (size_t i = screens.size() - 1; i-- > 0;) screens.push_back(screens[i]);
  Emulator emulator(24);
  ShownTerminal shown;
  for (size_t i = 0; i < screens.size(); ++i) {
    int firstRow = 0;
    emulator.Feed(EncodeOnRows(caps, screens[i], shown, 24, firstRow));
    EXPECT_EQ(firstRow, screens[i].cursorRow == 24 ? 1 : 0) << "screen " << i;
    ASSERT_EQ(Differences(emulator, screens[i], caps, firstRow), "") << "screen " << i;
  }
}

TEST(RowsOnTerminal, TwentyFourRowsLeaveTheStatusLineOutUnlessTheCursorIsThere) {
  struct Case {
    int terminalRows;
    int cursorRow;
    int first;
    int count;
  };
  const Case cases[] = {{25, 1, 0, 25}, {25, 25, 0, 25}, {60, 25, 0, 25},
                        {24, 1, 0, 24}, {24, 24, 0, 24}, {24, 25, 1, 24}};
  for (const Case& c : cases) {
    RowsShown rows = RowsOnTerminal(c.terminalRows, c.cursorRow);
    EXPECT_EQ(rows.first, c.first) << c.terminalRows << " rows, cursor on " << c.cursorRow;
    EXPECT_EQ(rows.count, c.count) << c.terminalRows << " rows, cursor on " << c.cursorRow;
  }
}

// The kinds between them: 16 colours (xterm-256color, tmux-256color,
// rxvt-unicode-256color), 8 with the bright half bold (xterm, linux,
// screen, ansi, cons25), none (vt100, xterm-mono, which cannot blink);
// erase in the background colour (xterm, linux, cons25) or not (screen,
// tmux-256color, vt100); repeat (xterm, ansi); a bottom-right cell that
// scrolls when written (ansi, cons25).
INSTANTIATE_TEST_SUITE_P(EachTerminalKind, FrameReplay,
                         testing::Values("xterm-256color", "xterm", "linux", "vt100",
                                         "tmux-256color", "screen", "screen-256color-bce",
                                         "rxvt-unicode-256color", "ansi", "xterm-mono", "cons25"),
                         [](const testing::TestParamInfo<const char*>& kind) {
                           std::string name = kind.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

// A locale that is not UTF-8: every screen of the walk there and back, on
// terminals whose alternate character set goes in by SO/SI (vt100, linux,
// screen), by designation (xterm) or not at all (ansi's names PC bytes),
// and one whose sgr0 leaves it unknown (xterm-mono). The terminal shows the
// line glyphs and letters the set has, and no byte 0x80-0x9F is sent.
struct Charset {
  const char* type;
  const char* codeset;
};
class CharsetReplay : public testing::TestWithParam<Charset> {};

TEST_P(CharsetReplay, EveryScreenInTheLocalesSet) {
  Capabilities caps;
  std::string whyNot;
  ASSERT_TRUE(LoadCapabilities(GetParam().type, caps, whyNot)) << whyNot;
  ChooseGlyphs(caps, GetParam().codeset);
  ASSERT_FALSE(caps.glyphs.utf8);
  const std::vector<Screen> screens = ProgramScreens();
  std::vector<size_t> order;
  for (size_t i = 0; i < screens.size(); ++i) order.push_back(i);
  for (size_t i = screens.size() - 1; i-- > 0;) order.push_back(i);
  Emulator emulator;
  emulator.latin1 = true;
  emulator.Feed(caps.enableAlternate);
  ShownTerminal shown;
  for (size_t i : order) {
    std::string frame = Encode(caps, screens[i], shown);
    for (char byte : frame) {
      auto value = static_cast<uint8_t>(byte);
      ASSERT_FALSE(value >= 0x80 && value < 0xA0) << "a C1 byte in screen " << i;
    }
    emulator.Feed(frame);
    ASSERT_EQ(Differences(emulator, screens[i], caps), "") << "screen " << i << " of the walk";
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachCharset, CharsetReplay,
    testing::Values(Charset{"xterm", "ISO-8859-1"}, Charset{"vt100", "ANSI_X3.4-1968"},
                    Charset{"linux", "ISO-8859-1"}, Charset{"screen", "ISO-8859-15"},
                    Charset{"xterm-mono", "ANSI_X3.4-1968"}, Charset{"ansi", "ISO-8859-1"}),
    [](const testing::TestParamInfo<Charset>& kind) {
      std::string name = std::string(kind.param.type) + "_" + kind.param.codeset;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// The small frames at their byte counts on a terminal of 16 colours.
TEST(FrameSize, SmallChangesCostFewBytes) {
  Capabilities caps;
  std::string whyNot;
  ASSERT_TRUE(LoadCapabilities("xterm-256color", caps, whyNot)) << whyNot;
  DrawEditor();
  Screen editor = Keep();
  Write(14, 24, "d", 0x0F);
  Screen echoed = Keep();
  Write(15, 24, "e", 0x0F);
  Screen echoedAgain = Keep();
  DrawEditor();
  Write(16, 3, "Ann Example", 0x0A);
  Screen recoloured = Keep();

  ShownTerminal shown;
  Encode(caps, editor, shown);
  ShownTerminal afterEditor = shown;
  Encode(caps, echoed, shown);
  EXPECT_EQ(Encode(caps, echoedAgain, shown), "e") << "an echoed character in the pen it left";

  shown = afterEditor;
  EXPECT_LE(Encode(caps, echoed, shown).size(), 4U) << "an echoed character";

  // Only the foreground changed: one SGR, no background.
  shown = afterEditor;
  std::string frame = Encode(caps, recoloured, shown);
  EXPECT_EQ(frame.find("\x1b[4"), std::string::npos) << frame;
  EXPECT_EQ(frame.find("\x1b[92m"), frame.rfind("\x1b[92m")) << frame;
  EXPECT_NE(frame.find("\x1b[92m"), std::string::npos) << frame;
}

// A cell written again in another attribute costs nothing when it looks
// the same on the terminal (a blank shows its background alone; without
// colours only bright and a non-black background show), and its bytes
// when it does not.
TEST(FrameSize, AttributesThatLookAlikeCostNothing) {
  struct Case {
    const char* terminal;
    std::string text;
    uint8_t before;
    uint8_t after;
    bool alike;
  };
  const Case cases[] = {
      {"xterm-256color", "      ", 0x17, 0x1F, true},  // blanks on blue
      {"xterm-256color", std::string("\xFF\x00 ", 3), 0x40, 0x4E, true},
      {"xterm-256color", "menu", 0x17, 0x1F, false},
      {"xterm-256color", "      ", 0x17, 0x27, false},
      {"xterm-mono", "menu", 0x17, 0x27, true},  // reversed either way
      {"xterm-mono", "menu", 0x07, 0x00, true},
      {"xterm-mono", "menu", 0x07, 0x70, false},
      {"xterm", "menu", 0x14, 0x1C, false},  // bright is bold here
  };
  for (const Case& c : cases) {
    Capabilities caps;
    std::string whyNot;
    ASSERT_TRUE(LoadCapabilities(c.terminal, caps, whyNot)) << whyNot;
    DrawEditor();
    Write(20, 10, c.text, c.before);
    Screen before = Keep();
    Write(20, 10, c.text, c.after);
    Screen after = Keep();
    ShownTerminal shown;
    Encode(caps, before, shown);
    const std::string bytes = Encode(caps, after, shown);
    EXPECT_EQ(bytes.empty(), c.alike) << c.terminal << " " << c.text << " " << int{c.before}
                                      << " to " << int{c.after} << ": " << bytes;
  }
}

}  // namespace
