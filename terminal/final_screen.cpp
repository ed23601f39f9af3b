// SPDX-License-Identifier: MIT
#include "terminal/final_screen.h"

#include "platform/text_screen.h"
#include "terminal/colours.h"
#include "terminal/glyphs.h"

namespace {

bool ShowsBlank(const ScreenCell& cell) { return GlyphOf(cell.character) == U' '; }

// The number of cells of the row up to its last one that is not blank.
int VisibleLength(int row) {
  int length = ScreenColumns;
  while (length > 0 && ShowsBlank(ScreenCells[row - 1][length - 1])) --length;
  return length;
}

void AppendRow(std::string& out, int row, bool sixteenColours) {
  int length = VisibleLength(row);
  int shownAttribute = -1;  // nothing set yet on this row
  for (int column = 1; column <= length; ++column) {
    const ScreenCell& cell = ScreenCells[row - 1][column - 1];
    if (cell.attribute != shownAttribute) {
      out += SgrOfAttribute(cell.attribute, sixteenColours);
      shownAttribute = cell.attribute;
    }
    char utf8[4];
    out.append(utf8, EncodeUtf8(GlyphOf(cell.character), utf8));
  }
  if (shownAttribute >= 0) out += "\x1b[0m";
  out += "\r\n";
}

}  // namespace

std::string FinalScreenText(bool sixteenColours) {
  int lastRow = CursorRow();
  if (VisibleLength(lastRow) == 0) --lastRow;
  std::string out;
  for (int row = 1; row <= lastRow; ++row) AppendRow(out, row, sixteenColours);
  return out;
}
