// SPDX-License-Identifier: MIT
// A known screen shown through the terminal presenter, for the end-to-end
// test of the presenter: glyphs of the PC character set, the 16 colours on
// a few backgrounds, blink; every key code received is shown as a decimal
// number, and below them the count of keys typed, those dropped behind the
// size notice included. Keys: h hides the cursor, s shows it, b rings the bell, c clears
// the numbers, t creates the file "probe.tmp" and registers it as a pending
// temporary file (a crash must remove it), q ends with exit code 0 (Ctrl-C
// ends with 255).
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/file_temps.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"
#include "platform/text_screen.h"
#include "terminal/terminal.h"

namespace {

constexpr int KeysRow = 12;
constexpr int TypedRow = 13;
constexpr int PromptRow = 16;
std::string keyNumbers;

void WriteText(int column, int row, const std::string& text, uint8_t attribute) {
  MoveCursor(column, row);
  TextAttribute = attribute;
  for (char byte : text) WriteScreenChar(static_cast<uint8_t>(byte));
}

// Cells set directly, for the bytes that the teletype output acts on.
void PutCell(int column, int row, uint8_t byte, uint8_t attribute) {
  ScreenCells[row - 1][column - 1] = {byte, attribute};
  ++ScreenChangeCount;
}

void DrawColourRow(int row, const char* label, int background) {
  WriteText(1, row, label, 0x07);
  const char digits[] = "0123456789ABCDEF";
  for (int colour = 0; colour < 16; ++colour) {
    PutCell(12 + colour, row, static_cast<uint8_t>(digits[colour]),
            static_cast<uint8_t>(background << 4 | colour));
  }
}

void DrawProbeScreen() {
  WriteText(1, 1, "Presenter probe", 0x0F);
  WriteText(1, 2, "Glyphs:", 0x07);
  const uint8_t glyphs[] = {0x10, 0xB3, 0x1B, 0xFA, 0x82, 0xDB, 0x00, 0xFF, 0x7F};
  for (int i = 0; i < 9; ++i) PutCell(9 + i, 2, glyphs[i], 0x07);
  WriteText(1, 3, "Controls:", 0x07);
  for (int byte = 1; byte < 32; ++byte) PutCell(10 + byte, 3, static_cast<uint8_t>(byte), 0x07);
  DrawColourRow(5, "On black:", 0);
  DrawColourRow(6, "On blue:", 1);
  DrawColourRow(7, "On red:", 4);
  DrawColourRow(8, "On grey:", 7);
  WriteText(1, 10, "Blink:", 0x07);
  WriteText(8, 10, "BLINK", 0x8E);
  WriteText(1, 14, "h hides the cursor, s shows it, b bell, c clears, t temp file, q quits", 0x07);
}

void ShowKeyNumbers() {
  WriteText(1, KeysRow, "Keys:" + std::string(74, ' '), 0x07);
  WriteText(7, KeysRow, keyNumbers, 0x0B);
  WriteText(1, TypedRow, "Typed: " + std::to_string(KeysTypedCount()) + "   ", 0x07);
  WriteText(1, PromptRow, "> ", 0x07);
}

void NoteKey(uint8_t code) {
  std::string number = std::to_string(code);
  if (keyNumbers.size() + number.size() + 1 > 72) keyNumbers.clear();
  if (!keyNumbers.empty()) keyNumbers += ' ';
  keyNumbers += number;
}

void RunProbe() {
  ResetTextScreen();
  DrawProbeScreen();
  ShowKeyNumbers();
  bool scanCodeNext = false;
  for (;;) {
    uint8_t code = ReadKey();
    // The code after a 0 is a scan code (Alt-F10 is 113, "q"), never a command.
    if (scanCodeNext || code == 0) {
      scanCodeNext = code == 0;
      NoteKey(code);
      ShowKeyNumbers();
      continue;
    }
    switch (code) {
      case 'q': EndProgram(0);
      case 'h': SetCursorShape(0x20, 0x00); break;
      case 's': SetCursorShape(6, 7); break;
      case 'b': WriteScreenChar(7); break;
      case 'c': keyNumbers.clear(); break;
      case 't':
        std::ofstream("probe.tmp") << "pending\n";
        RegisterPendingTemp(0, "probe.tmp");
        break;
      default: NoteKey(code); break;
    }
    ShowKeyNumbers();
  }
}

}  // namespace

int main() {
  std::string whyNot;
  if (!StartTerminal(whyNot)) {
    std::fprintf(stderr, "presenter_probe: %s\n", whyNot.c_str());
    return 2;
  }
  return RunProgram(RunProbe);
}
