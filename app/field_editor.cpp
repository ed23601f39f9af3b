// SPDX-License-Identifier: MIT
#include "app/field_editor.h"

#include <algorithm>
#include <array>

#include "app/script_files.h"
#include "app/status_line.h"
#include "console/line_input.h"
#include "platform/text_screen.h"

namespace {

// EditLine owns the four rows above the status line.
constexpr int OldLineRow = 21;
constexpr uint8_t OldValueWidth = 69;  // after the 10 cells of "Old Line: "
constexpr uint8_t AnswerLength = 79;

// As many stars as a text can hold: a masked value shows a run of them.
constexpr std::array<char, ShortText::Capacity> AllStars = [] {
  std::array<char, ShortText::Capacity> stars{};
  stars.fill('*');
  return stars;
}();

}  // namespace

std::string_view StarsFor(uint8_t length) { return {AllStars.data(), length}; }

void PutFitField(std::string_view value, uint8_t width, std::string_view suffix) {
  WritePipePiece(LightCyan);
  const size_t length = std::min<size_t>(value.size() + suffix.size(), ShortText::Capacity);
  if (length < width) {
    WritePipeRepeat(' ', static_cast<int>(width - length));
    WritePipePiece(value);
    WritePipePiece(suffix);
  } else if (width > 0) {
    // Also a value exactly as long as the column is cut: a value is shown
    // whole only when it is shorter, so the marker always has a cell.
    const size_t kept = width - 1U;
    WritePipePiece(value.substr(0, kept));
    if (kept > value.size()) WritePipePiece(suffix.substr(0, kept - value.size()));
    WritePipePiece(CutMarker);
  }
}

ShortText EditLine(ShortText old, uint8_t helpIndex, bool masked) {
  MoveCursor(1, OldLineRow);
  // "Old Line: " keeps the colour the caller's option prompt left current.
  StartPipeText();
  WritePipePiece("Old Line: ");
  PutFitField(masked ? StarsFor(old.length) : old.View(), OldValueWidth);
  WritePipePiece(NewLine);
  EndPipeText();
  WritePipeJoined(LightBlue, HelpLine(helpIndex), NewLine);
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
