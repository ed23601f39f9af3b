#include "bench/model_screens.h"

#include <filesystem>

#include "bench/utf8.h"

#include "app/main_menu.h"
#include "console/watchdog.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"
#include "platform/scripted_keyboard.h"

namespace {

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

// PC colour n is ANSI colour n with bits 0 and 2 swapped.
int AnsiColour(int pc) { return (pc & 0x0A) | ((pc & 1) << 2) | ((pc & 4) >> 2); }

// "\e[0;<fg>;<bg>[;5]m" with the short forms of the terminal's setaf and
// setab: 30-37 and 90-97 for the foreground, 40-47 for the background.
size_t ColourSequenceBytes(uint8_t attribute) {
  int foreground = AnsiColour(attribute & 0x0F);
  int background = AnsiColour((attribute >> 4) & 0x07);
  std::string sequence = "\x1b[0;" +
                         std::to_string(foreground < 8 ? 30 + foreground : 90 + foreground - 8) +
                         ";" + std::to_string(40 + background) +
                         ((attribute & 0x80) != 0 ? ";5" : "") + "m";
  return sequence.size();
}

size_t CursorAddressBytes(int row) { return ("\x1b[" + std::to_string(row) + ";1H").size(); }

}  // namespace

bool ScreensAtKeys(const std::string& folder, std::string_view keys,
                   std::vector<CellGrid>& shots, std::string& whyNot) {
  std::error_code error;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder, error);
  if (error) {
    whyNot = "cannot enter " + folder + ": " + error.message();
    return false;
  }
  shots.clear();
  recorded = &shots;
  ExitProc = nullptr;
  ResetTextScreen();
  UseSettableClock(12 * 3'600'000);
  StartScriptedKeyboard();
  InitConsole();
  AfterKeyRead = RecordScreen;
  ScriptKeys(keys);
  int exitCode = RunProgram(RunConfigurator);
  AfterKeyRead = nullptr;
  recorded = nullptr;
  std::filesystem::current_path(previous, error);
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
      std::string glyph;
      AppendUtf8(glyph, GlyphOf(cell.character));
      bytes += ColourSequenceBytes(cell.attribute) + glyph.size();
    }
  }
  return bytes;
}

std::string ModelRowText(const CellGrid& cells, int row) {
  std::string text;
  for (const ScreenCell& cell : cells[row - 1]) AppendUtf8(text, GlyphOf(cell.character));
  return text;
}
