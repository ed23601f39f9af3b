// SPDX-License-Identifier: MIT
// The relog sequence editor: RELOG.KYT as 25 items of a "When" and a "Put"
// line, shown one item at a time.
#include <cstddef>
#include <string>

#include "app/editors.h"
#include "app/field_editor.h"
#include "app/field_screen.h"
#include "app/script_files.h"
#include "app/status_line.h"

namespace {

constexpr int16_t FirstItem = 1;
constexpr int16_t LastItem = 25;
constexpr uint8_t WhenHelp = 39;
constexpr uint8_t PutHelp = 40;
constexpr uint8_t Esc = 27;

// Item n is lines 2n - 1 (When) and 2n (Put).
ScriptLine& WhenLine(int16_t item) { return RelogLines[2 * static_cast<ptrdiff_t>(item) - 1]; }
ScriptLine& PutLine(int16_t item) { return RelogLines[2 * static_cast<ptrdiff_t>(item)]; }

void DrawRelogItem(int16_t item) {
  ClearScreenWithStatus();
  WritePipe(TitleLine);
  WritePipe("    |\x0fRelog Sequence Item #|\x0b" + DecimalText(item) + "|e");
  // Both values end in column 79: 10 + 69 and 9 + 70 cells.
  WritePipe(OptionLabel('1', "When: ") + FitField(WhenLine(item), 69) + "|e");
  WritePipe(OptionLabel('2', "Put: ") + FitField(PutLine(item), 70) + "|e|e");
  WritePipe(OptionLabel('-', "Scroll backward|e"));
  WritePipe(OptionLabel('+', "Scroll forward|e|e"));
  WriteQuitAndPrompt();
}

}  // namespace

ShortText DecimalText(int32_t value) { return ShortText(std::to_string(value)); }

void EditRelogInformation() {
  int16_t item = FirstItem;
  for (;;) {
    // Paging stops at both ends; it never wraps.
    if (item < FirstItem) item = FirstItem;
    if (item > LastItem) item = LastItem;
    DrawRelogItem(item);
    switch (ReadOptionKey()) {
      case '1': WhenLine(item) = EditLine(WhenLine(item), WhenHelp, false); break;
      case '2': PutLine(item) = EditLine(PutLine(item), PutHelp, false); break;
      case '-': --item; break;
      case '+':
      case '=': ++item; break;  // the "+" key unshifted; also F3's scan code
      case '0':
      case 'Q':
      case Esc: return;
      default: break;
    }
  }
}
