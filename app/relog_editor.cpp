// SPDX-License-Identifier: MIT
// The relog sequence editor: RELOG.KYT as items of a "When" and a "Put"
// line, shown one item at a time.
#include <cstddef>
#include <string>

#include "app/editor_tables.h"
#include "app/editors.h"
#include "app/field_editor.h"
#include "app/field_screen.h"
#include "app/script_files.h"
#include "app/status_line.h"
#include "platform/key_codes.h"

namespace {

constexpr int16_t FirstItem = 1;
constexpr int16_t LastItem = RelogItemCount;

// clang-format off
// Item 1's lines; item n shows the lines RelogLinesPerItem * (n - 1) further
// on. Both values end in column 79: 10 + 69 and 9 + 70 cells.
const ScreenField RelogItemFields[] = {
  // key  label     row column lines       line help width
    {'1', "When: ", 4,  1,     RelogLines, 1,   39,  69},
    {'2', "Put: ",  5,  1,     RelogLines, 2,   40,  70},
};
// clang-format on

constexpr PipeLiteral ItemHeading = White + "Relog Sequence Item #" + LightCyan;

ScriptLine& LineOf(const ScreenField& field, int16_t item) {
  return field.lines[field.line + RelogLinesPerItem * static_cast<ptrdiff_t>(item - 1)];
}

void EditItemLine(const ScreenField& field, int16_t item) {
  LineOf(field, item) = EditLine(LineOf(field, item), field.help, false);
}

const ScreenField* ItemFieldForKey(uint8_t key) {
  for (const ScreenField& field : RelogItemFields) {
    if (field.key == key) return &field;
  }
  return nullptr;
}

void DrawRelogItem(int16_t item) {
  ClearScreenWithStatus();
  WritePipe(TitleLine);
  WritePipeJoined("    ", ItemHeading, DecimalText(item), NewLine);
  for (const ScreenField& field : RelogItemFields) {
    StartPipeText();
    PutOptionLabel(field.key, field.labelText);
    PutFitField(LineOf(field, item).View(), field.width);
    WritePipePiece(NewLine);
    EndPipeText();
  }
  WritePipe(NewLine);
  WriteOptionLine('-', "Scroll backward", NewLine.View());
  WriteOptionLine('+', "Scroll forward", TwoLineBreaks.View());
  WriteQuitAndPrompt();
}

}  // namespace

const std::span<const ScreenField> RelogFields = RelogItemFields;

ShortText DecimalText(int32_t value) { return ShortText(std::to_string(value)); }

void EditRelogInformation() {
  int16_t item = FirstItem;
  for (;;) {
    // Paging stops at both ends; it never wraps.
    if (item < FirstItem) item = FirstItem;
    if (item > LastItem) item = LastItem;
    DrawRelogItem(item);
    uint8_t key = ReadOptionKey();
    if (const ScreenField* field = ItemFieldForKey(key)) {
      EditItemLine(*field, item);
      continue;
    }
    switch (key) {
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
