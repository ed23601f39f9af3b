// SPDX-License-Identifier: MIT
#include "bench/model_screens.h"

#include <filesystem>

#include "app/main_menu.h"
#include "bench/utf8.h"
#include "console/console_start.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"
#include "platform/scripted_keyboard.h"
#include "terminal/glyphs.h"

namespace {

// Runs the configurator inside this process on scripted keys, copies the screen model at each key
// read, and works out the repaint cost or the text of such a copy. ScreensAtKeys points recorded
// at the caller's vector and hooks RecordScreen to the key reads, then clears both after the run.
// These two, the screen model and the current folder are shared by the whole process, so runs must
// not overlap.
std::vector<CellGrid>* recorded = nullptr;

void RecordScreen() {
  CellGrid grid;
  for (int row = 0; row < ScreenRows; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      grid[row][column] = ScreenCells[row][column];
    }
  }
  recorded->push_back(grid);
}

// ESC [ 0 ; fg ; bg m with two digits each, and ; 5 for blink.
size_t CompleteSgrBytes(uint8_t attribute) { return (attribute & 0x80) != 0 ? 12 : 10; }

// Column 1 is fixed, so only the row's digits vary: row 9 takes 6 bytes, row 10 takes 7.
size_t CursorAddressBytes(int row) { return ("\x1b[" + std::to_string(row) + ";1H").size(); }

}  // namespace

bool ScreensAtKeys(const std::string& folder, std::string_view keys, std::vector<CellGrid>& shots,
                   std::string& whyNot) {
  std::error_code error;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder, error);
  if (error) {
    whyNot = "cannot enter " + folder + ": " + error.message();
    return false;
  }
  shots.clear();
  recorded = &shots;
  ClearExitHandlers();
  ResetTextScreen();
  UseSettableClock(12 * 3'600'000);
  StartScriptedKeyboard();
  InitConsole();
  // Hooked in only after the console is set up and recorded is set, since RecordScreen writes
  // through that pointer unchecked.
  AfterKeyRead = RecordScreen;
  ScriptKeys(keys);
  int exitCode = RunProgram(RunConfigurator);
  AfterKeyRead = nullptr;
  recorded = nullptr;
  std::filesystem::current_path(previous, error);
  // Shots and keys must pair up one to one: 3 keys need 3 shots. Fewer means the program ended
  // early, more that it asked for another key.
  if (exitCode != 0 || shots.size() != keys.size()) {
    whyNot = "the in-process run ended with exit code " + std::to_string(exitCode) + " after " +
             std::to_string(shots.size()) + " of " + std::to_string(keys.size()) + " keys";
    return false;
  }
  return true;
}

size_t FullRepaintBytes(const CellGrid& cells) {
  size_t bytes = 0;
  for (int row = 1; row <= ScreenRows; ++row) {
    bytes += CursorAddressBytes(row);
    for (const ScreenCell& cell : cells[row - 1]) {
      char glyph[4];
      // A plain space costs 10 + 1 = 11 bytes, a blinking glyph of three UTF-8 bytes 12 + 3 = 15.
      bytes += CompleteSgrBytes(cell.attribute) +
               static_cast<size_t>(EncodeUtf8(GlyphOf(cell.character), glyph));
    }
  }
  return bytes;
}

std::string ModelRowText(const CellGrid& cells, int row) {
  std::string text;
  for (const ScreenCell& cell : cells[row - 1]) AppendUtf8(text, GlyphOf(cell.character));
  return text;
}
