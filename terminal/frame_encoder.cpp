// SPDX-License-Identifier: MIT
#include "terminal/frame_encoder.h"

#include <cstring>

#include "terminal/expansions.h"
#include "terminal/glyph_output.h"
#include "terminal/glyphs.h"

namespace {

// A look as one number, the look code of a ShownCell: each colour plus one
// (0 for the terminal's own) in five bits, then bold, blink and reverse.
constexpr uint32_t ForegroundBits = 0x1FU;
constexpr int BackgroundShift = 5;
constexpr uint32_t BackgroundBits = 0x1FU << BackgroundShift;
constexpr uint32_t BoldBit = 1U << 10;
constexpr uint32_t BlinkBit = 1U << 11;
constexpr uint32_t ReverseBit = 1U << 12;

// A cell of a terminal that cannot clear: never equal to a cell of a frame.
constexpr ShownCell UnknownCell = ShownCell::Unknown();

uint32_t CodeOfLook(const Look& look) {
  return static_cast<uint32_t>(look.foreground + 1) |
         static_cast<uint32_t>(look.background + 1) << BackgroundShift | (look.bold ? BoldBit : 0) |
         (look.blink ? BlinkBit : 0) | (look.reverse ? ReverseBit : 0);
}

Look LookOfCode(uint32_t code) {
  Look look;
  look.foreground = static_cast<int8_t>(static_cast<int>(code & ForegroundBits) - 1);
  look.background =
      static_cast<int8_t>(static_cast<int>((code & BackgroundBits) >> BackgroundShift) - 1);
  look.bold = (code & BoldBit) != 0;
  look.blink = (code & BlinkBit) != 0;
  look.reverse = (code & ReverseBit) != 0;
  return look;
}

bool IsBlankGlyph(uint8_t byte) { return GlyphOf(byte) == U' '; }

// The look code of every attribute at the terminal's depth, made when a
// frame first asks for it.
const uint32_t* LookCodesOf(const Capabilities& caps, EncoderCaches& made) {
  if (made.lookCodesDepth != static_cast<int>(caps.depth)) {
    for (int attribute = 0; attribute < 256; ++attribute)
      made.lookCodes[attribute] =
          CodeOfLook(LookOfAttribute(static_cast<uint8_t>(attribute), caps.depth));
    made.lookCodesDepth = static_cast<int>(caps.depth);
  }
  return made.lookCodes;
}

// A blank shows only its background (or, reversed, its foreground): the
// look of a blank that is not reversed keeps its background alone, so that
// any pen of that background writes it, and the text colour a screen was
// cleared in never costs a byte.
uint32_t BlankCode(uint32_t lookCode) {
  return (lookCode & ReverseBit) != 0 ? lookCode : lookCode & BackgroundBits;
}

// The look bits of the attributes the terminal can show: one it lacks is
// never asked for, so the pen never waits for it to go off.
uint32_t ShownLookBits(const Capabilities& caps) {
  uint32_t bits = 0xFFFFFFFFU;
  if (caps.bold.empty()) bits &= ~BoldBit;
  if (caps.blink.empty()) bits &= ~BlinkBit;
  if (caps.reverse.empty()) bits &= ~ReverseBit;
  return bits;
}

// A row of the model as the terminal should show it.
void WantedRow(const ScreenCell* cells, const Capabilities& caps, EncoderCaches& made,
               ShownCell* wanted) {
  const uint32_t* codes = LookCodesOf(caps, made);
  const uint32_t shownBits = ShownLookBits(caps);
  for (int column = 0; column < ScreenColumns; ++column) {
    const ScreenCell& cell = cells[column];
    uint32_t look = codes[cell.attribute] & shownBits;
    if (IsBlankGlyph(cell.character)) {
      wanted[column] = ShownCell::Of(0x20, BlankCode(look));
    } else {
      wanted[column] = ShownCell::Of(cell.character, look);
    }
  }
}

// The code of the look a cell is written in: its own, or for a blank the
// pen's with the blank's background.
uint32_t CodeToWrite(ShownCell cell, const Pen& pen) {
  const uint32_t code = cell.LookCode();
  const uint32_t penCode = CodeOfLook(pen.look);
  if (cell.Glyph() != 0x20 || (code & ReverseBit) != 0 || !pen.known || (penCode & ReverseBit) != 0)
    return code;
  // Back to the terminal's own background only from its own colours.
  if ((code & BackgroundBits) == 0 && (penCode & ForegroundBits) != 0) return code;
  return (penCode & ~BackgroundBits) | (code & BackgroundBits);
}

// True when the pen writes the cell as it is.
bool PenWrites(const Pen& pen, ShownCell cell) {
  if (!pen.known || cell == UnknownCell) return false;
  const uint32_t penCode = CodeOfLook(pen.look);
  return CodeToWrite(cell, pen) == penCode &&
         (cell.Glyph() == 0x20 ? BlankCode(penCode) : penCode) == cell.LookCode();
}

// Sets the pen to the look of code, when it is not in it already.
void AppendCodeChange(const Capabilities& caps, EncoderCaches& made, uint32_t code, Pen& pen,
                      std::string& out) {
  if (pen.known && code == CodeOfLook(pen.look)) return;
  AppendLookChange(caps, made, LookOfCode(code), pen, out);
}

// ---- the pen ------------------------------------------------------------

// True when text is one SGR sequence, ESC [ parameters m; its parameters
// start at `parameters`.
bool IsSgr(const std::string& text, size_t start, size_t& parameters) {
  if (text.size() < start + 3 || text[start] != '\x1b' || text[start + 1] != '[') return false;
  if (text.back() != 'm') return false;
  for (size_t i = start + 2; i + 1 < text.size(); ++i) {
    if ((text[i] < '0' || text[i] > '9') && text[i] != ';') return false;
  }
  parameters = start + 2;
  return true;
}

// Appends an attribute string to the change that began at `start` of out;
// when it is an SGR sequence and the change so far ends in one, the two
// become one (ESC [ 1 m ESC [ 3 3 m is ESC [ 1 ; 3 3 m), as ECMA-48
// defines the parameters.
void AppendAttribute(std::string& out, size_t start, const std::string& attribute) {
  size_t parameters = 0;
  size_t last = out.rfind('\x1b');
  size_t lastParameters = 0;
  if (last == std::string::npos || last < start || !IsSgr(attribute, 0, parameters) ||
      !IsSgr(out, last, lastParameters)) {
    out += attribute;
    return;
  }
  out.pop_back();                                // the 'm'
  if (out.size() == lastParameters) out += '0';  // ESC [ m is ESC [ 0 m
  out += ';';
  out.append(attribute, parameters);
}

// ---- cursor moves ----------------------------------------------------------

// A move as the terminal's own strings, each sent `times` over; weighed
// before any byte of it is copied (or, for an address, read).
struct Step {
  const char* text = nullptr;
  size_t length = 0;
  int times = 0;
  size_t size = 0;
  size_t Size() const { return size; }
};

Step StepOf(const std::string& text, int times) {
  return Step{text.data(), text.size(), times, text.size() * static_cast<size_t>(times)};
}

struct Move {
  Step steps[3];
  size_t Size() const { return steps[0].Size() + steps[1].Size() + steps[2].Size(); }
  void AppendTo(std::string& out) const {
    for (const Step& step : steps) {
      for (int i = 0; i < step.times; ++i) out.append(step.text, step.length);
    }
  }
};

void KeepShorter(Step& best, bool& found, const Step& candidate) {
  if (!found || candidate.Size() < best.Size()) {
    best = candidate;
    found = true;
  }
}

void KeepShorter(Move& best, const Move& candidate) {
  if (candidate.Size() < best.Size()) best = candidate;
}

// The cheapest way along one axis (`count` above 0): `count` single
// steps, the step by a count, or the absolute position; false when the
// terminal has none.
bool StepsAlong(const std::string& single, const std::string& byCount, const std::string& absolute,
                int count, Step& step) {
  step = Step{};
  bool found = false;
  if (!single.empty() && count <= 8) KeepShorter(step, found, StepOf(single, count));
  if (!byCount.empty()) KeepShorter(step, found, StepOf(byCount, 1));
  if (!absolute.empty()) KeepShorter(step, found, StepOf(absolute, 1));
  return found;
}

// The terminal's ways along one axis, forward and back.
struct Axis {
  const std::string& forward;
  const std::string& forwardBy;
  Expansions& forwardByMade;
  const std::string& back;
  const std::string& backBy;
  Expansions& backByMade;
  const std::string& toPlace;
  Expansions& toPlaceMade;
  int size;
};

// Along an axis: nothing to do where the cursor stands already, else the
// cheapest of the terminal's ways; false when it has none.
bool AxisMove(const Axis& axis, int from, int to, Step& step) {
  if (from < 0 || to < 0 || from >= axis.size || to >= axis.size) return false;
  step = Step{};
  if (to == from) return true;
  const std::string& absolute = ExpandedOf(axis.toPlace, axis.toPlaceMade, to);
  if (to > from)
    return StepsAlong(axis.forward, ExpandedOf(axis.forwardBy, axis.forwardByMade, to - from),
                      absolute, to - from, step);
  return StepsAlong(axis.back, ExpandedOf(axis.backBy, axis.backByMade, from - to), absolute,
                    from - to, step);
}

bool VerticalMove(const Capabilities& caps, EncoderCaches& made, int from, int to, Step& step) {
  return AxisMove({caps.down, caps.downBy, made.downBy, caps.up, caps.upBy, made.upBy, caps.toRow,
                   made.toRow, ScreenRows},
                  from, to, step);
}

bool HorizontalMove(const Capabilities& caps, EncoderCaches& made, int from, int to, Step& step) {
  return AxisMove({caps.right, caps.rightBy, made.rightBy, caps.left, caps.leftBy, made.leftBy,
                   caps.toColumn, made.toColumn, ScreenColumns},
                  from, to, step);
}

// The cheapest move from where the cursor stands (when that is known).
Move CheapestMove(const Capabilities& caps, EncoderCaches& made, const ShownTerminal& shown,
                  int row, int column) {
  Move best;
  const size_t addressLength = CursorAddressLength(caps, made, row, column);
  best.steps[0] = Step{CursorAddressText(made, row, column), addressLength, 1, addressLength};
  if (row == 0 && column == 0 && !caps.home.empty())
    KeepShorter(best, Move{{StepOf(caps.home, 1)}});
  if (shown.cursorRow < 0 || shown.cursorColumn < 0) return best;
  Step vertical;
  if (!VerticalMove(caps, made, shown.cursorRow, row, vertical)) return best;
  Step horizontal;
  if (HorizontalMove(caps, made, shown.cursorColumn, column, horizontal))
    KeepShorter(best, Move{{vertical, horizontal}});
  if (!caps.carriageReturn.empty() && HorizontalMove(caps, made, 0, column, horizontal))
    KeepShorter(best, Move{{vertical, StepOf(caps.carriageReturn, 1), horizontal}});
  return best;
}

// ---- writing a row ------------------------------------------------------------

struct RowWriter {
  const Capabilities& caps;
  EncoderCaches& made;
  ShownTerminal& shown;
  std::string& out;
  int row;
  const ShownCell* wanted;
};

// Glyphs are written as they stand only this far past the cursor to reach
// a changed cell; farther, a move is always cheaper.
constexpr int LongestRewrite = 8;

// Rewriting the unchanged cells between the cursor and `column` when they
// take the pen as it is and cost less than the move: their bytes, else -1.
int RewriteCost(const RowWriter& w, int column, size_t moveCost) {
  const ShownTerminal& shown = w.shown;
  if (shown.cursorRow != w.row || shown.cursorColumn < 0 || shown.cursorColumn >= column ||
      column - shown.cursorColumn > LongestRewrite || !shown.pen.known)
    return -1;
  size_t cost = 0;
  for (int c = shown.cursorColumn; c < column; ++c) {
    const ShownCell cell = shown.cells[w.row][c];
    if (!PenWrites(shown.pen, cell)) return -1;
    if (NeedsCharsetSwitch(w.caps.glyphs, shown.pen.alternate, cell.Glyph())) return -1;
    cost += TerminalGlyphLength(w.caps.glyphs, cell.Glyph());
  }
  return cost < moveCost ? static_cast<int>(cost) : -1;
}

// The cursor moves on past a glyph written at `column`; past the last
// column of the terminal it waits to wrap (or wrapped), which is no place
// a move can start from.
void CursorPastColumn(ShownTerminal& shown, int column) {
  shown.cursorColumn = column + 1;
  if (shown.cursorColumn >= shown.columns) shown.cursorRow = shown.cursorColumn = -1;
}

// The bytes of the cheapest way to `column` of the row: nothing when the
// cursor stands there, else a move or the cells before it written over.
size_t MoveCost(const RowWriter& w, int column) {
  const ShownTerminal& shown = w.shown;
  if (shown.cursorRow == w.row && shown.cursorColumn == column) return 0;
  size_t move = CheapestMove(w.caps, w.made, shown, w.row, column).Size();
  int rewrite = RewriteCost(w, column, move);
  return rewrite >= 0 ? static_cast<size_t>(rewrite) : move;
}

void MoveTo(RowWriter& w, int column) {
  ShownTerminal& shown = w.shown;
  if (shown.cursorRow == w.row && shown.cursorColumn == column) return;
  Move move = CheapestMove(w.caps, w.made, shown, w.row, column);
  if (RewriteCost(w, column, move.Size()) >= 0) {
    for (int c = shown.cursorColumn; c < column; ++c)
      AppendTerminalGlyph(w.caps.glyphs, shown.pen.alternate, w.out, shown.cells[w.row][c].Glyph());
    shown.cursorColumn = column;
    return;
  }
  move.AppendTo(w.out);
  shown.cursorRow = w.row;
  shown.cursorColumn = column;
}

// A run of cells from `column` alike to it, as far as `limit`.
int RunLength(const RowWriter& w, int column, int limit) {
  int end = column + 1;
  while (end < limit && w.wanted[end] == w.wanted[column]) ++end;
  return end - column;
}

// The changed cells from `column` on that the pen writes as it stands,
// with the cursor already there, no switch of character set and no run
// a repeat could take: each is its glyph's bytes alone, as WriteCells
// would send them, without weighing a move, a look or a repeat again.
// Returns the number of cells written.
int WriteAlong(RowWriter& w, int column, int limit) {
  ShownTerminal& shown = w.shown;
  ShownCell* shownRow = shown.cells[w.row];
  const uint32_t penCode = CodeOfLook(shown.pen.look);
  const bool repeats = !w.caps.repeat.empty();
  const OutputGlyph* glyphs = w.caps.glyphs.glyphs;
  int c = column;
  for (; c < limit && shown.cursorRow == w.row && shown.cursorColumn == c; ++c) {
    const ShownCell cell = w.wanted[c];
    if (cell == shownRow[c]) break;
    const uint8_t byte = cell.Glyph();
    const bool penWrites =
        byte == 0x20 ? CodeToWrite(cell, shown.pen) == penCode : cell.LookCode() == penCode;
    if (!penWrites || NeedsCharsetSwitch(w.caps.glyphs, shown.pen.alternate, byte)) break;
    if (repeats && c + 1 < limit && w.wanted[c + 1] == cell) break;
    w.out.append(glyphs[byte].bytes, glyphs[byte].length);
    shownRow[c] = cell;
    CursorPastColumn(shown, c);
  }
  return c - column;
}

// Writes the cell at `column` (and, where a repeat is cheaper, the run of
// like cells after it); returns the number of cells written.
int WriteCells(RowWriter& w, int column, int limit) {
  const ShownCell cell = w.wanted[column];
  MoveTo(w, column);
  AppendCodeChange(w.caps, w.made, CodeToWrite(cell, w.shown.pen), w.shown.pen, w.out);
  uint8_t byte = cell.Glyph();
  AppendCharsetSwitch(w.caps.glyphs, w.shown.pen.alternate, w.out, byte);
  int count = 1;
  char32_t glyph = GlyphOf(byte);
  if (!w.caps.repeat.empty() && glyph >= U' ' && glyph < 0x7F) {
    int run = RunLength(w, column, limit);
    // A repeat that leaves the cursor on the last column leaves it waiting
    // to wrap on some terminals, so that the next glyph lands a row down:
    // such a run stops one cell short.
    if (column + run == w.shown.columns - 1) --run;
    const std::string* repeat = nullptr;
    if (run > 1 && static_cast<size_t>(run) > w.caps.shortestRepeat)
      repeat = &RepeatOf(w.caps, w.made, static_cast<int>(glyph), run);
    if (repeat != nullptr && !repeat->empty() && repeat->size() < static_cast<size_t>(run)) {
      w.out += *repeat;
      count = run;
    }
  }
  if (count == 1) AppendTerminalGlyph(w.caps.glyphs, w.shown.pen.alternate, w.out, byte);
  for (int c = column; c < column + count; ++c) w.shown.cells[w.row][c] = cell;
  CursorPastColumn(w.shown, column + count - 1);
  return count + WriteAlong(w, column + count, limit);
}

// The cell at the terminal's bottom-right corner, on a terminal that
// scrolls as soon as it is written: it is left alone.
bool ScrollsWhenWritten(const RowWriter& w, int column) {
  return w.caps.autoMargins && !w.caps.pendingWrap && w.row == w.shown.rows - 1 &&
         column == w.shown.columns - 1;
}

// The row's trailing run of like blanks, where erasing to the end of the
// row can take over: from `start` on the cells are blanks of one look, the
// first of them that changed at `first`; an erase may begin anywhere from
// one to the other. Both are ScreenColumns where erasing is no use.
struct BlankTail {
  int start;
  int first;
};

// The tail, when erasing gives its blanks their look and costs less than
// writing the changed ones.
BlankTail ErasableTail(const RowWriter& w) {
  const BlankTail none{ScreenColumns, ScreenColumns};
  const Capabilities& caps = w.caps;
  const ShownCell last = w.wanted[ScreenColumns - 1];
  Look look = LookOfCode(last.LookCode());
  bool erasesToLook = (caps.backgroundErase || last.LookCode() == 0) && !look.reverse;
  // Erasing reaches the end of the terminal's row, past the screen's.
  if (caps.eraseToEnd.empty() || !erasesToLook || w.shown.columns != ScreenColumns ||
      last.Glyph() != 0x20)
    return none;
  int start = ScreenColumns - 1;
  while (start > 0 && w.wanted[start - 1] == last) --start;
  // Counted only until the erase is known to be shorter.
  const int worthErasing = static_cast<int>(caps.eraseToEnd.size()) + 1;
  const ShownCell* shownRow = w.shown.cells[w.row];
  int first = ScreenColumns;
  int changed = 0;
  for (int c = start; c < ScreenColumns && changed < worthErasing; ++c) {
    if (shownRow[c] == last) continue;
    if (first == ScreenColumns) first = c;
    ++changed;
  }
  if (changed < worthErasing) return none;
  return BlankTail{start, first};
}

// The bottom-right cell of a terminal that scrolls when it is written:
// its glyph written one cell to the left, then pushed into the corner by
// inserting the glyph that belongs there in front of it.
void WriteCorner(RowWriter& w) {
  const int corner = ScreenColumns - 1;
  if (w.caps.insertCharacter.empty() || w.shown.cells[w.row][corner] == w.wanted[corner]) return;
  const ShownCell cell = w.wanted[corner];
  const ShownCell left = w.wanted[corner - 1];
  MoveTo(w, corner - 1);
  AppendCodeChange(w.caps, w.made, CodeToWrite(cell, w.shown.pen), w.shown.pen, w.out);
  AppendTerminalGlyph(w.caps.glyphs, w.shown.pen.alternate, w.out, cell.Glyph());
  w.shown.cursorColumn = corner;
  MoveTo(w, corner - 1);
  AppendCodeChange(w.caps, w.made, CodeToWrite(left, w.shown.pen), w.shown.pen, w.out);
  w.out += w.caps.insertCharacter;
  AppendTerminalGlyph(w.caps.glyphs, w.shown.pen.alternate, w.out, left.Glyph());
  w.shown.cells[w.row][corner - 1] = left;
  w.shown.cells[w.row][corner] = cell;
  w.shown.cursorColumn = corner;
}

void WriteRow(RowWriter& w) {
  const ShownCell* shownRow = w.shown.cells[w.row];
  const BlankTail tail = ErasableTail(w);
  // No glyph, nor a repeat, goes into a corner that scrolls when written.
  bool corner = tail.start == ScreenColumns && ScrollsWhenWritten(w, ScreenColumns - 1);
  int end = corner ? ScreenColumns - 1 : tail.start;
  for (int column = 0; column < end;) {
    if (shownRow[column] == w.wanted[column]) {
      ++column;
      continue;
    }
    column += WriteCells(w, column, end);
  }
  if (corner) WriteCorner(w);
  if (tail.start == ScreenColumns) return;
  // Erasing the unchanged blanks again costs nothing, and reaching the
  // start of the run may cost less than reaching its first change.
  int from = MoveCost(w, tail.start) < MoveCost(w, tail.first) ? tail.start : tail.first;
  MoveTo(w, from);
  AppendCodeChange(w.caps, w.made, CodeToWrite(w.wanted[from], w.shown.pen), w.shown.pen, w.out);
  w.out += w.caps.eraseToEnd;
  for (int c = from; c < ScreenColumns; ++c) w.shown.cells[w.row][c] = w.wanted[c];
}

// The look to clear in: on a terminal that clears in the current
// background, the background most of the frame's blanks have, so that they
// need no byte more; else the terminal's own colours.
Look ClearingLook(const Capabilities& caps, EncoderCaches& made, const Frame& frame) {
  Look look;
  if (!caps.backgroundErase || caps.depth == ColourDepth::None) return look;
  const uint32_t* codes = LookCodesOf(caps, made);
  int counts[9] = {};  // by background, the terminal's own (-1) first
  for (int row = 0; row < frame.rows; ++row) {
    for (const ScreenCell& cell : frame.cells[row]) {
      if (IsBlankGlyph(cell.character))
        ++counts[(codes[cell.attribute] & BackgroundBits) >> BackgroundShift];
    }
  }
  int most = 0;
  for (int background = 1; background < 9; ++background) {
    if (counts[background] > counts[most]) most = background;
  }
  look.background = static_cast<int8_t>(most - 1);
  return look;
}

void StartFromCleared(const Capabilities& caps, EncoderCaches& made, const Frame& frame,
                      ShownTerminal& shown, std::string& out) {
  shown.pen.known = false;
  ShownCell cell = UnknownCell;
  if (caps.clear.empty()) {
    AppendLookChange(caps, made, Look{}, shown.pen, out);
  } else {
    AppendLookChange(caps, made, ClearingLook(caps, made, frame), shown.pen, out);
    out += caps.clear;
    // A cleared cell is a blank in the look the terminal was cleared in.
    cell = ShownCell::Of(0x20, BlankCode(CodeOfLook(shown.pen.look)));
    shown.cursorRow = shown.cursorColumn = 0;
  }
  for (auto& row : shown.cells) {
    for (ShownCell& c : row) c = cell;
  }
  for (bool& settled : shown.rowShowsEncoded) settled = false;
  shown.cellsKnown = true;
}

}  // namespace

void AppendLookChange(const Capabilities& caps, EncoderCaches& made, const Look& look, Pen& pen,
                      std::string& out) {
  if (pen.known && pen.look == look) return;
  Look from = pen.look;
  bool offNeeded = !pen.known || (from.bold && !look.bold) || (from.blink && !look.blink) ||
                   (from.reverse && !look.reverse) ||
                   (look.foreground < 0 && from.foreground >= 0) ||
                   (look.background < 0 && from.background >= 0);
  const size_t start = out.size();
  int8_t alternate = pen.alternate;
  if (offNeeded) {
    out += caps.attributesOff;
    from = Look{};
    alternate = AlternateAfterAttributesOff(caps.glyphs, alternate);
  }
  if (look.bold && !from.bold) AppendAttribute(out, start, caps.bold);
  if (look.blink && !from.blink) AppendAttribute(out, start, caps.blink);
  if (look.reverse && !from.reverse) AppendAttribute(out, start, caps.reverse);
  if (look.foreground >= 0 && look.foreground != from.foreground)
    AppendAttribute(out, start, ExpandedOf(caps.foregrounds, made.foregrounds, look.foreground));
  if (look.background >= 0 && look.background != from.background)
    AppendAttribute(out, start, ExpandedOf(caps.backgrounds, made.backgrounds, look.background));
  pen = Pen{true, look, alternate};
}

void EncodeFrame(const Capabilities& caps, EncoderCaches& made, const Frame& frame,
                 ShownTerminal& shown, std::string& out) {
  if (frame.bell) out += caps.ringBell;
  if (!shown.cellsKnown) StartFromCleared(caps, made, frame, shown, out);
  if (!frame.cursorVisible && shown.cursorVisible != 0) {
    out += caps.hideCursor;
    shown.cursorVisible = 0;
  }
  ShownCell wanted[ScreenColumns];
  for (int row = 0; row < frame.rows; ++row) {
    ScreenCell(&encoded)[ScreenColumns] = shown.encodedRows[row];
    if (shown.rowShowsEncoded[row] && std::memcmp(encoded, frame.cells[row], sizeof encoded) == 0)
      continue;
    WantedRow(frame.cells[row], caps, made, wanted);
    RowWriter writer{caps, made, shown, out, row, wanted};
    WriteRow(writer);
    std::memcpy(encoded, frame.cells[row], sizeof encoded);
    shown.rowShowsEncoded[row] = std::memcmp(shown.cells[row], wanted, sizeof wanted) == 0;
  }
  if (!frame.cursorVisible || frame.cursorRow < 0 || frame.cursorRow >= frame.rows ||
      frame.cursorColumn < 0 || frame.cursorColumn >= ScreenColumns)
    return;
  ShownCell noCells[ScreenColumns] = {};
  RowWriter writer{caps, made, shown, out, frame.cursorRow, noCells};
  MoveTo(writer, frame.cursorColumn);
  // Typing goes on in the look of the cell under the cursor: with the pen
  // ready, a character echoed there costs its glyph alone.
  const ShownCell under = shown.cells[frame.cursorRow][frame.cursorColumn];
  if (under != UnknownCell)
    AppendCodeChange(caps, made, CodeToWrite(under, shown.pen), shown.pen, out);
  if (shown.cursorVisible != 1) {
    out += caps.showCursor;
    shown.cursorVisible = 1;
  }
}

void ForgetShown(ShownTerminal& shown) {
  shown.cellsKnown = false;
  shown.pen.known = false;
  shown.pen.alternate = -1;
  shown.cursorRow = shown.cursorColumn = -1;
  shown.cursorVisible = -1;
}
