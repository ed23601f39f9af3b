// SPDX-License-Identifier: MIT
#include "bench/screen_emulator.h"

#include "terminal/glyphs.h"

namespace {

// Wraps the libvterm terminal: program output goes in through FeedEmulatedScreen, and answers come
// back through this callback into `replies`, where the caller picks them up. ResetEmulatedScreen
// must run first, as the other functions use the terminal it creates. Rows and columns count from
// 1 outside and from 0 in libvterm.
void KeepReply(const char* bytes, size_t count, void* user) {
  static_cast<EmulatedScreen*>(user)->replies.append(bytes, count);
}

}  // namespace

void ResetEmulatedScreen(EmulatedScreen& screen) {
  screen.terminal = std::make_unique<Emulator>(EmulatedRows);
  screen.replies.clear();
  // Registers the address of screen, which must stay where it is as long as this terminal is in
  // use.
  vterm_output_set_callback(screen.terminal->terminal, KeepReply, &screen);
}

void FeedEmulatedScreen(EmulatedScreen& screen, std::string_view bytes) {
  vterm_input_write(screen.terminal->terminal, bytes.data(), bytes.size());
}

std::string EmulatedRow(const EmulatedScreen& screen, int row) {
  std::string text;
  for (int column = 0; column < EmulatedColumns; ++column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen.terminal->screen, VTermPos{row - 1, column}, &cell);
    char encoded[4];
    // An empty cell holds 0 and becomes a blank, so the text after it keeps its column.
    const char32_t glyph = cell.chars[0] == 0 ? U' ' : cell.chars[0];
    text.append(encoded, static_cast<size_t>(EncodeUtf8(glyph, encoded)));
  }
  return text;
}

bool ScreenShows(const EmulatedScreen& screen, std::string_view text) {
  for (int row = 1; row <= EmulatedRows; ++row) {
    if (EmulatedRow(screen, row).find(text) != std::string::npos) return true;
  }
  return false;
}

namespace {

VTermPos CursorOf(const EmulatedScreen& screen) {
  VTermPos cursor{};
  vterm_state_get_cursorpos(vterm_obtain_state(screen.terminal->terminal), &cursor);
  return cursor;
}

}  // namespace

int EmulatedCursorRow(const EmulatedScreen& screen) { return CursorOf(screen).row + 1; }
int EmulatedCursorColumn(const EmulatedScreen& screen) { return CursorOf(screen).col + 1; }
