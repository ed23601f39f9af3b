// SPDX-License-Identifier: MIT
#include "bench/tight_estimate.h"

#include <algorithm>
#include <string>

#include "terminal/colours.h"
#include "terminal/glyphs.h"

namespace {

constexpr int UnknownAttribute = -1;
const std::string Csi = "\x1b[";

const std::string& Shorter(const std::string& a, const std::string& b) {
  return b.size() < a.size() ? b : a;
}

// ESC [ n letter, the count left out when it is 1.
std::string CountedMove(int n, char letter) {
  return Csi + (n == 1 ? "" : std::to_string(n)) + letter;
}

std::string Glyph(uint8_t character) {
  char out[4];
  return std::string(out, static_cast<size_t>(EncodeUtf8(GlyphOf(character), out)));
}

int ForegroundParameter(int attribute) {
  const int ansi = AnsiColourOf(attribute & 0x0F);
  return ansi >= 8 ? 90 + ansi - 8 : 30 + ansi;
}
int BackgroundParameter(int attribute) { return 40 + AnsiColourOf((attribute >> 4) & 0x07); }

// One SGR with only what differs between the two looks.
std::string Sgr(int from, int to) {
  if (from == to) return "";
  std::string parameters;
  auto add = [&](int value) {
    if (!parameters.empty()) parameters += ';';
    parameters += std::to_string(value);
  };
  if (from == UnknownAttribute || ForegroundParameter(from) != ForegroundParameter(to)) {
    add(ForegroundParameter(to));
  }
  if (from == UnknownAttribute || BackgroundParameter(from) != BackgroundParameter(to)) {
    add(BackgroundParameter(to));
  }
  const bool blinkFrom = from != UnknownAttribute && (from & 0x80) != 0;
  if (blinkFrom != ((to & 0x80) != 0)) add(blinkFrom ? 25 : 5);
  return parameters.empty() ? "" : Csi + parameters + "m";
}

std::string Address(int row, int column) {
  if (row == 1 && column == 1) return Csi + "H";
  if (column == 1) return Csi + std::to_string(row) + "H";
  return Csi + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// The cheapest way from the pen's place to (row, column) by moves alone.
std::string Move(const TightPen& pen, int row, int column) {
  std::string vertical;
  if (row > pen.row) vertical = CountedMove(row - pen.row, 'B');
  if (row < pen.row) vertical = CountedMove(pen.row - row, 'A');
  std::string horizontal;
  if (pen.column != column) {
    horizontal = column == 1 ? "\r"
                             : Shorter("\r" + CountedMove(column - 1, 'C'),
                                       Csi + std::to_string(column) + "G");
    if (pen.column > 0 && column > pen.column) {
      horizontal = Shorter(horizontal, CountedMove(column - pen.column, 'C'));
    }
    if (pen.column > 0 && column < pen.column) {
      horizontal = Shorter(horizontal, CountedMove(pen.column - column, 'D'));
    }
  }
  return Shorter(Address(row, column), vertical + horizontal);
}

bool Blank(const ScreenCell& cell) { return cell.character == ' ' || cell.character == 0; }

// A blank shows its background alone: any pen of that background draws it.
bool PenDraws(int attribute, const ScreenCell& cell) {
  if (attribute == cell.attribute) return true;
  return attribute != UnknownAttribute && Blank(cell) &&
         BackgroundParameter(attribute) == BackgroundParameter(cell.attribute);
}

bool SameLook(const ScreenCell& a, const ScreenCell& b) {
  if (Blank(a) && Blank(b)) return PenDraws(a.attribute, b);
  return a == b;
}

// Writes cell (row, column) of `to`; the pen moves on.
std::string WriteCell(const CellGrid& to, int row, int column, TightPen& pen) {
  const ScreenCell& cell = to[row - 1][column - 1];
  std::string bytes;
  if (!PenDraws(pen.attribute, cell)) {
    bytes = Sgr(pen.attribute, cell.attribute);
    pen.attribute = cell.attribute;
  }
  bytes += Glyph(cell.character);
  pen.row = row;
  pen.column = column == ScreenColumns ? 0 : column + 1;
  return bytes;
}

// Reaching (row, column): by moves, or on the same row by writing the cells
// between over again (they show on the terminal already) when the pen draws
// them as they are.
std::string Reach(const CellGrid& to, int row, int column, TightPen& pen) {
  std::string moves = Move(pen, row, column);
  if (pen.row == row && pen.column > 0 && pen.column < column) {
    std::string over;
    bool plain = true;
    for (int c = pen.column; c < column && plain; ++c) {
      plain = PenDraws(pen.attribute, to[row - 1][c - 1]);
      over += Glyph(to[row - 1][c - 1].character);
    }
    if (plain && over.size() < moves.size()) {
      pen.column = column;
      return over;
    }
  }
  pen.row = row;
  pen.column = column;
  return moves;
}

// The first column from which the row of `to` is blank in one background, or
// ScreenColumns + 1 when its last cell is not blank.
int BlankTailStart(const CellGrid& to, int row) {
  const auto& cells = to[row - 1];
  int start = ScreenColumns + 1;
  for (int c = ScreenColumns; c >= 1; --c) {
    if (!Blank(cells[c - 1]) || !SameLook(cells[c - 1], cells[ScreenColumns - 1])) break;
    start = c;
  }
  return start;
}

// One row's changes: each changed cell written, or the row's blank tail
// erased to its end instead; the shorter of the two.
std::string RowBytes(const CellGrid& from, const CellGrid& to, int row, TightPen& pen) {
  auto changed = [&](int c) { return !SameLook(from[row - 1][c - 1], to[row - 1][c - 1]); };
  auto writeChanges = [&](int fromColumn, int toColumn, TightPen& p) {
    std::string bytes;
    for (int c = fromColumn; c <= toColumn; ++c) {
      if (!changed(c)) continue;
      // Two statements: both move the pen, the reach first.
      bytes += Reach(to, row, c, p);
      bytes += WriteCell(to, row, c, p);
    }
    return bytes;
  };
  TightPen plain = pen;
  const std::string plainBytes = writeChanges(1, ScreenColumns, plain);
  const int tail = BlankTailStart(to, row);
  bool tailChanged = false;
  for (int c = tail; c <= ScreenColumns; ++c) tailChanged = tailChanged || changed(c);
  if (plainBytes.empty() || !tailChanged) {
    pen = plain;
    return plainBytes;
  }
  // Erase to the end fills with the pen's background; its foreground stays.
  TightPen erasing = pen;
  std::string erasingBytes = writeChanges(1, tail - 1, erasing);
  erasingBytes += Reach(to, row, tail, erasing);
  const int look = to[row - 1][tail - 1].attribute;
  const int kept =
      erasing.attribute == UnknownAttribute ? look : (erasing.attribute & 0x0F) | (look & 0xF0);
  erasingBytes += Sgr(erasing.attribute, kept) + Csi + "K";
  erasing.attribute = kept;
  if (erasingBytes.size() < plainBytes.size()) {
    pen = erasing;
    return erasingBytes;
  }
  pen = plain;
  return plainBytes;
}

std::string ScreenBytes(const CellGrid& from, const CellGrid& to, const ModelCursor& cursor,
                        TightPen& pen) {
  std::string bytes;
  for (int row = 1; row <= ScreenRows; ++row) bytes += RowBytes(from, to, row, pen);
  if (cursor.visible != pen.cursorVisible) bytes += Csi + (cursor.visible ? "?25h" : "?25l");
  pen.cursorVisible = cursor.visible;
  if (cursor.visible) bytes += Reach(to, cursor.row, cursor.column, pen);
  return bytes;
}

CellGrid ClearedGrid() {
  CellGrid grid;
  for (auto& row : grid) row.fill(ScreenCell{' ', 0x07});
  return grid;
}

}  // namespace

std::string TightChange(const CellGrid& from, const CellGrid& to, const ModelCursor& cursor,
                        TightPen& pen) {
  TightPen direct = pen;
  const std::string directBytes = ScreenBytes(from, to, cursor, direct);
  // Or the whole screen cleared in light grey on black first.
  TightPen cleared = pen;
  std::string clearedBytes = Sgr(cleared.attribute, 0x07) + Csi + "2J";
  cleared.attribute = 0x07;
  clearedBytes += ScreenBytes(ClearedGrid(), to, cursor, cleared);
  if (clearedBytes.size() < directBytes.size()) {
    pen = cleared;
    return clearedBytes;
  }
  pen = direct;
  return directBytes;
}
