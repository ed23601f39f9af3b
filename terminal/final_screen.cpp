// SPDX-License-Identifier: MIT
#include "terminal/final_screen.h"

#include "platform/text_screen.h"
#include "terminal/frame_encoder.h"
#include "terminal/glyph_output.h"
#include "terminal/glyphs.h"

namespace {

// Turns the screen model into text row by row, down to the cursor's row: each row is measured to
// its last visible glyph, then written with a look change only where the pen differs. Blanks are
// judged by glyph alone, so coloured ones at a row's end are trimmed too.
bool ShowsBlank(const ScreenCell& cell) { return GlyphOf(cell.character) == U' '; }

// The number of cells of the row up to its last one that is not blank.
int VisibleLength(int row) {
  int length = ScreenColumns;
  while (length > 0 && ShowsBlank(ScreenCells[row - 1][length - 1])) --length;
  return length;
}

void AppendRow(std::string& out, int row, const Capabilities& caps, EncoderCaches& made) {
  int length = VisibleLength(row);
  // The reset before it left the alternate character set.
  Pen pen{true, LookCodeOf(Look{}), 0};
  for (int column = 1; column <= length; ++column) {
    const ScreenCell& cell = ScreenCells[row - 1][column - 1];
    AppendLookChange(caps, made, LookOfAttribute(cell.attribute, caps.depth), pen, out);
    AppendTerminalGlyph(caps.glyphs, pen.alternate, out, cell.character);
  }
  if (pen.alternate != 0 && caps.glyphs.usesAlternate) out += caps.leaveAlternate;
  if (pen.look != LookCodeOf(Look{})) out += caps.attributesOff;
  out += "\r\n";
}

}  // namespace

std::string FinalScreenText(const Capabilities& caps, EncoderCaches& made) {
  int lastRow = CursorRow();
  if (VisibleLength(lastRow) == 0) --lastRow;
  std::string out;
  for (int row = 1; row <= lastRow; ++row) AppendRow(out, row, caps, made);
  return out;
}
