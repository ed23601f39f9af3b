// SPDX-License-Identifier: MIT
#include "console/clicked_keys.h"

#include <string_view>

#include "platform/key_codes.h"
#include "platform/text_screen.h"

namespace {

constexpr uint8_t LabelColour = 0x05;  // magenta: the brackets of a label
// What a pause shows, where a click is Enter.
constexpr std::string_view EnterLabels[] = {"[Hit Enter]", "[ENTER]"};

const ScreenCell& CellAt(int column, int row) { return ScreenCells[row - 1][column - 1]; }

bool IsBlank(int column, int row) {
  uint8_t character = CellAt(column, row).character;
  return character == ' ' || character == 0 || character == 0xFF;
}

bool IsBracket(int column, int row, uint8_t bracket) {
  const ScreenCell& cell = CellAt(column, row);
  return cell.character == bracket && (cell.attribute & 0x0F) == LabelColour;
}

// The text of a label that starts at this cell: "[K]" or "(n)", both
// brackets in the labels' colour, the key between them.
bool OptionLabelAt(int column, int row) {
  if (column + 2 > ScreenColumns || IsBlank(column + 1, row)) return false;
  return (IsBracket(column, row, '[') && IsBracket(column + 2, row, ']')) ||
         (IsBracket(column, row, '(') && IsBracket(column + 2, row, ')'));
}

bool TextAt(int column, int row, std::string_view text) {
  if (column - 1 + static_cast<int>(text.size()) > ScreenColumns) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (CellAt(column + static_cast<int>(i), row).character != static_cast<uint8_t>(text[i]))
      return false;
  }
  return true;
}

// The pause's label that covers this cell: Enter, or -1.
int EnterLabelOver(int column, int row) {
  for (std::string_view label : EnterLabels) {
    int width = static_cast<int>(label.size());
    for (int start = column - width + 1; start <= column; ++start) {
      if (start >= 1 && TextAt(start, row, label)) return Enter;
    }
  }
  return -1;
}

// An option's cells: its label, then the row up to the last character
// before the next label (or the row's end), so that its name and its value
// count and the blanks between two fields do not.
int LastCellOfOption(int labelColumn, int row) {
  int last = labelColumn + 2;
  for (int column = labelColumn + 3; column <= ScreenColumns; ++column) {
    if (OptionLabelAt(column, row)) break;
    if (!IsBlank(column, row)) last = column;
  }
  return last;
}

}  // namespace

int KeyOfClickedCell(int column, int row) {
  if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) return -1;
  int enter = EnterLabelOver(column, row);
  if (enter >= 0) return enter;
  for (int start = column; start >= 1; --start) {
    if (!OptionLabelAt(start, row)) continue;
    if (column > LastCellOfOption(start, row)) return -1;
    return CellAt(start + 1, row).character;
  }
  return -1;
}

int KeyOfWheelTurn(bool forward) {
  uint8_t key = forward ? '+' : '-';
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column + 2 <= ScreenColumns; ++column) {
      if (OptionLabelAt(column, row) && CellAt(column + 1, row).character == key) return key;
    }
  }
  return -1;
}
