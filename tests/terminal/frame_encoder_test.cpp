// The frame encoder's bytes replayed through a terminal emulator library:
// after every frame the emulated terminal must show the screen model
// (glyphs, colours, bold, blink, reverse, the cursor), for each kind of
// terminal, and the frames must stay small where a frame can be small.
#include "terminal/frame_encoder.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <cstring>
#include <string>
#include <vector>

#include "terminal/glyphs.h"

namespace {

using Grid = ScreenCell[ScreenRows][ScreenColumns];

// A screen of the model, drawn with the model's own operations.
struct Screen {
  Grid cells;
  int cursorRow = 0;  // 0-based
  int cursorColumn = 0;
  bool cursorVisible = true;
  bool bell = false;
};

void Write(int column, int row, const std::string& text, uint8_t attribute) {
  MoveCursor(column, row);
  TextAttribute = attribute;
  for (char byte : text) WriteScreenChar(static_cast<uint8_t>(byte));
}

Screen Keep(bool bell = false) {
  Screen screen;
  std::memcpy(screen.cells, ScreenCells, sizeof screen.cells);
  screen.cursorRow = CursorRow() - 1;
  screen.cursorColumn = CursorColumn() - 1;
  screen.cursorVisible = CursorVisible();
  screen.bell = bell;
  return screen;
}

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

// ---- the emulated terminal ---------------------------------------------------

struct Emulator {
  VTerm* terminal = nullptr;
  VTermScreen* screen = nullptr;
  bool cursorVisible = true;
  int bells = 0;
};

int OnProperty(VTermProp property, VTermValue* value, void* user) {
  if (property == VTERM_PROP_CURSORVISIBLE)
    static_cast<Emulator*>(user)->cursorVisible = value->boolean != 0;
  return 1;
}

int OnBell(void* user) {
  ++static_cast<Emulator*>(user)->bells;
  return 1;
}

const VTermScreenCallbacks Callbacks = {nullptr, nullptr, nullptr, OnProperty,
                                        OnBell,  nullptr, nullptr, nullptr};

void Start(Emulator& emulator) {
  emulator.terminal = vterm_new(ScreenRows, ScreenColumns);
  vterm_set_utf8(emulator.terminal, 1);
  emulator.screen = vterm_obtain_screen(emulator.terminal);
  vterm_screen_set_callbacks(emulator.screen, &Callbacks, &emulator);
  vterm_screen_reset(emulator.screen, 1);
}

void Feed(Emulator& emulator, const std::string& bytes) {
  vterm_input_write(emulator.terminal, bytes.data(), bytes.size());
}

std::string ColourText(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
    return "default";
  if (VTERM_COLOR_IS_INDEXED(&colour)) return std::to_string(colour.indexed.idx);
  return "rgb";
}

std::string ExpectedColour(int colour) { return colour < 0 ? "default" : std::to_string(colour); }

// One line per cell that differs from the model, and for the cursor.
std::string Differences(const Emulator& emulator, const Screen& model, ColourDepth depth,
                        bool canHideCursor) {
  std::string report;
  for (int row = 0; row < ScreenRows; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      const ScreenCell& cell = model.cells[row][column];
      VTermScreenCell shown{};
      vterm_screen_get_cell(emulator.screen, VTermPos{row, column}, &shown);
      char32_t glyph = shown.chars[0] == 0 ? U' ' : shown.chars[0];
      bool blank = GlyphOf(cell.character) == U' ';
      Look look = LookOfAttribute(cell.attribute, depth);
      std::string want = std::to_string(GlyphOf(cell.character)) + " bg " +
                         ExpectedColour(look.background) + (look.reverse ? " rev" : "");
      std::string got = std::to_string(glyph) + " bg " + ColourText(shown.bg, false) +
                        (shown.attrs.reverse != 0 ? " rev" : "");
      // A blank shows only its background.
      if (!blank) {
        want += " fg " + ExpectedColour(look.foreground) + (look.bold ? " bold" : "") +
                (look.blink ? " blink" : "");
        got += " fg " + ColourText(shown.fg, true) + (shown.attrs.bold != 0 ? " bold" : "") +
               (shown.attrs.blink != 0 ? " blink" : "");
      }
      if (want != got) {
        report += "row " + std::to_string(row + 1) + " column " + std::to_string(column + 1) +
                  ": want " + want + ", got " + got + "\n";
      }
    }
  }
  if (canHideCursor && emulator.cursorVisible != model.cursorVisible)
    report += "cursor visibility\n";
  VTermPos cursor{};
  vterm_state_get_cursorpos(vterm_obtain_state(emulator.terminal), &cursor);
  if (model.cursorVisible && (cursor.row != model.cursorRow || cursor.col != model.cursorColumn)) {
    report += "cursor at " + std::to_string(cursor.row + 1) + "," + std::to_string(cursor.col + 1) +
              ", not " + std::to_string(model.cursorRow + 1) + "," +
              std::to_string(model.cursorColumn + 1) + "\n";
  }
  return report;
}

std::string Encode(const Capabilities& caps, const Screen& screen, ShownTerminal& shown) {
  std::string bytes;
  Frame frame{screen.cells, screen.cursorRow, screen.cursorColumn, screen.cursorVisible,
              screen.bell};
  EncodeFrame(caps, frame, shown, bytes);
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
    Start(emulator);
    ShownTerminal shown;
    Feed(emulator, Encode(caps, pair.before, shown));
    int bellsBefore = emulator.bells;
    std::string frame = Encode(caps, pair.after, shown);
    Feed(emulator, frame);
    EXPECT_EQ(Differences(emulator, pair.after, caps.depth, !caps.hideCursor.empty()), "")
        << pair.what;
    EXPECT_EQ(emulator.bells - bellsBefore, pair.after.bell ? 1 : 0) << pair.what;
    vterm_free(emulator.terminal);
  }
}

// Frames in a row carry the pen and the cursor: each frame is encoded from
// what the one before left, and a repeated screen costs nothing.
TEST_P(FrameReplay, FramesInARowCarryPenAndCursor) {
  Emulator emulator;
  Start(emulator);
  ShownTerminal shown;
  for (const Pair& pair : Pairs()) {
    for (const Screen* screen : {&pair.before, &pair.after}) {
      Feed(emulator, Encode(caps, *screen, shown));
      EXPECT_EQ(Differences(emulator, *screen, caps.depth, !caps.hideCursor.empty()), "")
          << pair.what;
      Screen again = *screen;
      again.bell = false;
      EXPECT_EQ(Encode(caps, again, shown), "") << pair.what << ": the same screen again";
    }
  }
  vterm_free(emulator.terminal);
}

INSTANTIATE_TEST_SUITE_P(EachTerminalKind, FrameReplay,
                         testing::Values("xterm-256color", "xterm", "linux", "vt100"),
                         [](const testing::TestParamInfo<const char*>& kind) {
                           std::string name = kind.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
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

}  // namespace
