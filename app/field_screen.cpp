// SPDX-License-Identifier: MIT
#include "app/field_screen.h"

#include "app/field_editor.h"
#include "app/status_line.h"
#include "console/line_input.h"

namespace {

// Draws a screen from its table of fields and serves it in a loop: draw everything, read one key,
// edit the matching field, draw again. Values are read from the script lines at each drawing, so
// an edit shows at once without being passed back. Drawing only moves downwards, so a table must
// list its fields by ascending row, the left one of a row first.
constexpr int FirstFieldRow = 3;  // below the title and its empty row

// The field's value as its column shows it, fitted to its width.
void PutShownValue(const ScreenField& field) {
  const ScriptLine& value = field.lines[field.line];
  switch (field.shown) {
    case ShownValue::Masked: PutFitField(StarsFor(value.length), field.width); return;
    case ShownValue::WithMovExtension: PutFitField(value.View(), field.width, ".MOV"); return;
    case ShownValue::Plain: break;
  }
  PutFitField(value.View(), field.width);
}

// One pipe text a field: a field after another on its row is written
// after two spaces; the last of a row ends it.
void WriteFieldText(const ScreenField& field, bool endsRow) {
  StartPipeText();
  if (field.column > 1) WritePipePiece("  ");
  PutOptionLabel(field.key, field.labelText);
  PutShownValue(field);
  if (endsRow) WritePipePiece(NewLine);
  EndPipeText();
}

// In the main configuration B ends row 3, which A began, while K is alone on row 8 and ends it
// itself.
bool EndsItsRow(std::span<const ScreenField> fields, size_t index) {
  return index + 1 == fields.size() || fields[index + 1].row != fields[index].row;
}

const ScreenField* FieldForKey(const FieldScreen& screen, uint8_t key) {
  for (const ScreenField& field : screen.fields) {
    if (field.key == key) return &field;
  }
  return nullptr;
}

void EditField(const ScreenField& field) {
  ScriptLine& entry = field.lines[field.line];
  entry = EditLine(entry, field.help, field.shown == ShownValue::Masked);
  // This runs even when ENTER kept the old value, since EditLine then returns it unchanged.
  if (field.afterEdit != nullptr) field.afterEdit();
}

bool IsLeaveKey(const FieldScreen& screen, uint8_t key) {
  // An extended key's first code, 0, is no leave key (nor the digit 0).
  return key != 0 && screen.leaveKeys.find(static_cast<char>(key)) != std::string_view::npos;
}

}  // namespace

namespace {
constexpr PipeLiteral KeyOpening = Magenta + "[" + White;
constexpr PipeLiteral KeyClosing = Magenta + "] " + White;
}  // namespace

void PutOptionLabel(uint8_t key, std::string_view text) {
  WritePipePiece(KeyOpening);
  WritePipePiece(key);
  WritePipePiece(KeyClosing);
  WritePipePiece(text);
}

void WriteOptionLine(uint8_t key, std::string_view text, std::string_view lineBreaks) {
  StartPipeText();
  PutOptionLabel(key, text);
  WritePipePiece(lineBreaks);
  EndPipeText();
}

void WriteQuitAndPrompt() {
  WriteOptionLine('Q', "Quit", TwoLineBreaks.View());
  WritePipe(OptionPrompt);
}

uint8_t ReadOptionKey() {
  ShowCursor();
  uint8_t key = PromptKey();
  HideCursor();
  // Letters match in either case because 'q' (113) becomes 'Q' (81), so tables must give their
  // keys in upper case.
  return key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - 32) : key;
}

void DrawFieldScreen(const FieldScreen& screen) {
  ClearScreenWithStatus();
  WritePipe(TitleLine);
  // Rows are counted here, not read from the cursor: a value holding pipe
  // codes may move the cursor, and the screen is still written row by row.
  int row = FirstFieldRow;
  for (size_t i = 0; i < screen.fields.size(); ++i) {
    const ScreenField& field = screen.fields[i];
    for (; row < field.row; ++row) WritePipe(NewLine);
    const bool endsRow = EndsItsRow(screen.fields, i);
    WriteFieldText(field, endsRow);
    if (endsRow) ++row;
  }
  for (; row < screen.quitRow; ++row) WritePipe(NewLine);
  WriteQuitAndPrompt();
}

void RunFieldScreen(const FieldScreen& screen) {
  for (;;) {
    DrawFieldScreen(screen);
    uint8_t key = ReadOptionKey();
    // Leave keys are tested first, so a field with the same key could never be reached.
    if (IsLeaveKey(screen, key)) return;
    if (const ScreenField* field = FieldForKey(screen, key)) EditField(*field);
  }
}
