#include "bench/tight_estimate.h"

#include <algorithm>
#include <string>

#include "terminal/colours.h"
#include "terminal/glyphs.h"

namespace {

constexpr int UnknownAttribute = -1;
constexpr size_t EraseToEndBytes = 3;   // ESC [ K
constexpr size_t ClearScreenBytes = 4;  // ESC [ 2 J
constexpr size_t CursorShowBytes = 6;   // ESC [ ? 2 5 h / l

size_t Digits(int n) { return std::to_string(n).size(); }

// ESC [ n letter, the count left out when it is 1.
size_t CountedMove(int n) { return n == 1 ? 3 : 3 + Digits(n); }

size_t GlyphBytes(uint8_t character) {
  char out[4];
  return static_cast<size_t>(EncodeUtf8(GlyphOf(character), out));
}

int ForegroundParameter(int attribute) {
  const int ansi = AnsiColourOf(attribute & 0x0F);
  return ansi >= 8 ? 90 + ansi - 8 : 30 + ansi;
}
int BackgroundParameter(int attribute) { return 40 + AnsiColourOf((attribute >> 4) & 0x07); }

// One SGR with only what differs between the two looks.
size_t SgrBytes(int from, int to) {
  if (from == to) return 0;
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
  return parameters.empty() ? 0 : 3 + parameters.size();
}

size_t AddressBytes(int row, int column) {
  if (row == 1 && column == 1) return 3;
  if (column == 1) return 3 + Digits(row);
  return 4 + Digits(row) + Digits(column);
}

// The cheapest way from the pen's place to (row, column) by moves alone.
size_t MoveBytes(const TightPen& pen, int row, int column) {
  size_t vertical = 0;
  if (row != pen.row) vertical = CountedMove(std::abs(row - pen.row));
  size_t horizontal = 0;
  if (pen.column != column) {
    horizontal = column == 1 ? 1 : std::min(1 + CountedMove(column - 1), 3 + Digits(column));
    if (pen.column != 0)
      horizontal = std::min(horizontal, CountedMove(std::abs(column - pen.column)));
  }
  return std::min(AddressBytes(row, column), vertical + horizontal);
}

// Writes cell (row, column) of `to`; the pen moves on.
size_t WriteCell(const CellGrid& to, int row, int column, TightPen& pen) {
  const ScreenCell& cell = to[row - 1][column - 1];
  const size_t bytes = SgrBytes(pen.attribute, cell.attribute) + GlyphBytes(cell.character);
  pen.attribute = cell.attribute;
  pen.row = row;
  pen.column = column == ScreenColumns ? 0 : column + 1;
  return bytes;
}

// Reaching (row, column): by moves, or on the same row by writing the cells
// between over again when they need no change of look.
size_t Reach(const CellGrid& to, int row, int column, TightPen& pen) {
  size_t moves = MoveBytes(pen, row, column);
  if (pen.row == row && pen.column != 0 && pen.column < column) {
    size_t over = 0;
    bool plain = true;
    for (int c = pen.column; c < column && plain; ++c) {
      plain = to[row - 1][c - 1].attribute == pen.attribute;
      over += GlyphBytes(to[row - 1][c - 1].character);
    }
    if (plain && over < moves) {
      TightPen walker = pen;
      for (int c = pen.column; c < column; ++c) WriteCell(to, row, c, walker);
      pen = walker;
      return over;
    }
  }
  pen.row = row;
  pen.column = column;
  return moves;
}

bool Blank(const ScreenCell& cell) { return cell.character == ' ' || cell.character == 0; }

// The first column from which the row of `to` is blank in one look, or
// ScreenColumns + 1 when its last cell is not blank.
int BlankTailStart(const CellGrid& to, int row) {
  const auto& cells = to[row - 1];
  int start = ScreenColumns + 1;
  for (int c = ScreenColumns; c >= 1; --c) {
    if (!Blank(cells[c - 1]) || cells[c - 1].attribute != cells[ScreenColumns - 1].attribute) break;
    start = c;
  }
  return start;
}

// One row's changes: each changed cell written, or the row's blank tail
// erased to its end instead; the cheaper of the two.
size_t RowBytes(const CellGrid& from, const CellGrid& to, int row, TightPen& pen) {
  auto changed = [&](int c) { return !(from[row - 1][c - 1] == to[row - 1][c - 1]); };
  auto writeChanges = [&](int fromColumn, int toColumn, TightPen& p) {
    size_t bytes = 0;
    for (int c = fromColumn; c <= toColumn; ++c) {
      if (!changed(c)) continue;
      bytes += Reach(to, row, c, p) + WriteCell(to, row, c, p);
    }
    return bytes;
  };
  TightPen plain = pen;
  const size_t plainBytes = writeChanges(1, ScreenColumns, plain);
  const int tail = BlankTailStart(to, row);
  bool tailChanged = false;
  for (int c = tail; c <= ScreenColumns; ++c) tailChanged = tailChanged || changed(c);
  if (plainBytes == 0 || !tailChanged) {
    pen = plain;
    return plainBytes;
  }
  TightPen erasing = pen;
  size_t erasingBytes = writeChanges(1, tail - 1, erasing);
  erasingBytes += Reach(to, row, tail, erasing);
  const int look = to[row - 1][tail - 1].attribute;
  const int kept =
      erasing.attribute == UnknownAttribute ? look : (erasing.attribute & 0x0F) | (look & 0xF0);
  erasingBytes += SgrBytes(erasing.attribute, kept) + EraseToEndBytes;
  erasing.attribute = kept;
  if (erasingBytes < plainBytes) {
    pen = erasing;
    return erasingBytes;
  }
  pen = plain;
  return plainBytes;
}

size_t ScreenBytes(const CellGrid& from, const CellGrid& to, const ModelCursor& cursor,
                   TightPen& pen) {
  size_t bytes = 0;
  for (int row = 1; row <= ScreenRows; ++row) bytes += RowBytes(from, to, row, pen);
  if (cursor.visible != pen.cursorVisible) bytes += CursorShowBytes;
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

size_t TightChangeBytes(const CellGrid& from, const CellGrid& to, const ModelCursor& cursor,
                        TightPen& pen) {
  TightPen direct = pen;
  const size_t directBytes = ScreenBytes(from, to, cursor, direct);
  // Or the whole screen cleared in light grey on black first.
  TightPen cleared = pen;
  size_t clearedBytes = SgrBytes(cleared.attribute, 0x07) + ClearScreenBytes;
  cleared.attribute = 0x07;
  clearedBytes += ScreenBytes(ClearedGrid(), to, cursor, cleared);
  pen = clearedBytes < directBytes ? cleared : direct;
  return std::min(directBytes, clearedBytes);
}
