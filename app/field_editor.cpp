// SPDX-License-Identifier: MIT
#include "app/field_editor.h"

#include "app/script_files.h"
#include "app/status_line.h"
#include "console/line_input.h"
#include "platform/text_screen.h"

namespace {

// EditLine owns the four rows above the status line.
constexpr int OldLineRow = 21;
constexpr uint8_t OldValueWidth = 69;  // after the 10 cells of "Old Line: "
constexpr uint8_t AnswerLength = 79;

// One "*" per byte: what a masked value shows instead of itself.
ShortText StarsFor(const ShortText& value) { return RepeatByte('*', value.length); }

}  // namespace

PipeText FitField(const ShortText& value, uint8_t width) {
  PipeText text = LightCyan;
  if (value.length < width) {
    text.Append(SpaceString(static_cast<uint8_t>(width - value.length)));
    text.Append(value);
  } else if (width > 0) {
    // Also a value exactly as long as the column is cut: a value is shown
    // whole only when it is shorter, so the marker always has a cell.
    ShortText body = ShortText::FromBytes(value.bytes, width);
    body.bytes[width - 1] = CutMarker;
    text.Append(body);
  }
  return text;
}

ShortText EditLine(ShortText old, uint8_t helpIndex, bool masked) {
  MoveCursor(1, OldLineRow);
  // "Old Line: " keeps the colour the caller's option prompt left current.
  WritePipe("Old Line: " + FitField(masked ? StarsFor(old) : old, OldValueWidth) + NewLine);
  WritePipe(LightBlue + HelpLine(helpIndex) + NewLine);
  WritePipe(White + "New Line (or hit ENTER to keep):" + NewLine);
  ShowCursor();
  ShortText answer = ReadLine(masked ? ReadMode::Masked : ReadMode::Echo, AnswerLength);
  HideCursor();
  if (answer.Empty()) return old;
  // A lone space is how a field is cleared; every other answer is kept
  // exactly as typed.
  if (answer == " ") answer = ShortText();
  ChangesMade = true;
  return answer;
}
