// SPDX-License-Identifier: MIT
#pragma once
// A terminal emulated in-process (libvterm) for the presenter's tests: the
// bytes the presenter sends go in, and what the terminal then shows is
// compared with the screen model, cell by cell and the cursor.
#include <vterm.h>

#include <cstring>
#include <string>

#include "platform/text_screen.h"
#include "terminal/capabilities.h"
#include "terminal/colours.h"
#include "terminal/glyphs.h"

using Grid = ScreenCell[ScreenRows][ScreenColumns];

// A screen of the model as a frame shows it.
struct ModelScreen {
  Grid cells;
  int cursorRow = 0;  // 0-based
  int cursorColumn = 0;
  bool cursorVisible = true;
  bool bell = false;
};

// The model's screen as it stands now.
inline ModelScreen KeepModelScreen(bool bell = false) {
  ModelScreen screen;
  std::memcpy(screen.cells, ScreenCells, sizeof screen.cells);
  screen.cursorRow = CursorRow() - 1;
  screen.cursorColumn = CursorColumn() - 1;
  screen.cursorVisible = CursorVisible();
  screen.bell = bell;
  return screen;
}

struct Emulator {
  VTerm* terminal = nullptr;
  VTermScreen* screen = nullptr;
  bool cursorVisible = true;
  int bells = 0;
  Emulator();
  ~Emulator() { vterm_free(terminal); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;
  void Feed(const std::string& bytes) { vterm_input_write(terminal, bytes.data(), bytes.size()); }
};

inline int OnEmulatorProperty(VTermProp property, VTermValue* value, void* user) {
  if (property == VTERM_PROP_CURSORVISIBLE)
    static_cast<Emulator*>(user)->cursorVisible = value->boolean != 0;
  return 1;
}

inline int OnEmulatorBell(void* user) {
  ++static_cast<Emulator*>(user)->bells;
  return 1;
}

inline Emulator::Emulator() {
  static const VTermScreenCallbacks callbacks = {
      nullptr, nullptr, nullptr, OnEmulatorProperty, OnEmulatorBell, nullptr, nullptr, nullptr};
  terminal = vterm_new(ScreenRows, ScreenColumns);
  vterm_set_utf8(terminal, 1);
  screen = vterm_obtain_screen(terminal);
  vterm_screen_set_callbacks(screen, &callbacks, this);
  vterm_screen_reset(screen, 1);
}

inline std::string EmulatedColourText(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
    return "default";
  if (VTERM_COLOR_IS_INDEXED(&colour)) return std::to_string(colour.indexed.idx);
  return "rgb";
}

inline std::string ModelColourText(int colour) {
  return colour < 0 ? "default" : std::to_string(colour);
}

// One line per cell that the emulated terminal shows other than the model
// as a terminal of these capabilities can show it (its glyph, colours,
// bold, blink, reverse, each where the terminal has it; a blank by its
// background alone, since nothing else of it shows), and for the cursor;
// empty when the terminal shows the model.
inline std::string Differences(const Emulator& emulator, const ModelScreen& model,
                               const Capabilities& caps) {
  const ColourDepth depth = caps.depth;
  const bool canHideCursor = !caps.hideCursor.empty();
  std::string report;
  for (int row = 0; row < ScreenRows; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      const ScreenCell& cell = model.cells[row][column];
      VTermScreenCell shown{};
      vterm_screen_get_cell(emulator.screen, VTermPos{row, column}, &shown);
      char32_t glyph = shown.chars[0] == 0 ? U' ' : shown.chars[0];
      bool blank = GlyphOf(cell.character) == U' ';
      Look look = LookOfAttribute(cell.attribute, depth);
      look.bold = look.bold && !caps.bold.empty();
      look.blink = look.blink && !caps.blink.empty();
      look.reverse = look.reverse && !caps.reverse.empty();
      std::string want = std::to_string(GlyphOf(cell.character)) + " bg " +
                         ModelColourText(look.background) + (look.reverse ? " rev" : "");
      std::string got = std::to_string(glyph) + " bg " + EmulatedColourText(shown.bg, false) +
                        (shown.attrs.reverse != 0 ? " rev" : "");
      if (!blank || look.reverse) {
        want += " fg " + ModelColourText(look.foreground) + (look.bold ? " bold" : "") +
                (look.blink ? " blink" : "");
        got += " fg " + EmulatedColourText(shown.fg, true) +
               (shown.attrs.bold != 0 ? " bold" : "") + (shown.attrs.blink != 0 ? " blink" : "");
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
