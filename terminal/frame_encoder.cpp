// SPDX-License-Identifier: MIT
#include "terminal/frame_encoder.h"

#include <bit>
#include <cstring>

#include "terminal/cursor_moves.h"
#include "terminal/expansions.h"
#include "terminal/frame_bytes.h"
#include "terminal/glyph_output.h"
#include "terminal/glyphs.h"

namespace {

// The parts of a look code (LookCodeOf): each colour plus one (0 for the
// terminal's own) in five bits, then bold, blink and reverse.
constexpr uint32_t ForegroundBits = 0x1FU;
constexpr int BackgroundShift = 5;
constexpr uint32_t BackgroundBits = 0x1FU << BackgroundShift;
constexpr uint32_t BoldBit = 1U << 10;
constexpr uint32_t BlinkBit = 1U << 11;
constexpr uint32_t ReverseBit = 1U << 12;

// A cell of a terminal that cannot clear: never equal to a cell of a frame.
constexpr ShownCell UnknownCell = ShownCell::Unknown();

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

// The byte a shown blank holds for its look: the code without its
// foreground, which a blank's look never keeps (BlankCode; a reversed look
// has no colours, the only depth that reverses shows none).
inline uint8_t BlankLookByte(uint32_t blankCode) {
  return static_cast<uint8_t>(blankCode >> BackgroundShift);
}

// The first attribute of each attribute's look on a glyph, so that two
// attributes of one look give a shown cell the same byte: found in a
// table open-addressed by the code's hash, twice as large as the codes.
void FindFirstAttributes(EncoderCaches& made) {
  constexpr uint32_t Slots = 512;
  int16_t firstOf[Slots];
  for (int16_t& slot : firstOf) slot = -1;
  for (int byte = 0; byte < 256; ++byte) {
    const uint16_t code = made.glyphLooks[byte];
    uint32_t index = (code * 0x9E3779B1U) >> 23;  // the product's top nine bits
    while (firstOf[index] >= 0 && made.glyphLooks[firstOf[index]] != code)
      index = (index + 1) % Slots;
    if (firstOf[index] < 0) firstOf[index] = static_cast<int16_t>(byte);
    made.shownLooks[byte][0] = static_cast<uint8_t>(firstOf[index]);
  }
}

// How every attribute is shown at the terminal's depth (the look of a
// glyph, and the bytes shown cells hold for it on a glyph and on a blank),
// made when a frame first asks for it; and the byte each glyph is compared
// by, a blank's 0x20.
void MakeLookTables(const Capabilities& caps, EncoderCaches& made) {
  const uint32_t bits = ShownLookBits(caps);
  if (made.lookCodesDepth == static_cast<int>(caps.depth) && made.lookCodesBits == bits) return;
  for (int byte = 0; byte < 256; ++byte) {
    const uint32_t code =
        LookCodeOf(LookOfAttribute(static_cast<uint8_t>(byte), caps.depth)) & bits;
    made.glyphLooks[byte] = static_cast<uint16_t>(code);
    made.shownLooks[byte][1] = BlankLookByte(BlankCode(code));
    made.shownGlyphs[byte] =
        IsBlankGlyph(static_cast<uint8_t>(byte)) ? 0x20 : static_cast<uint8_t>(byte);
  }
  FindFirstAttributes(made);
  made.lookCodesDepth = static_cast<int>(caps.depth);
  made.lookCodesBits = bits;
}

// The code of a shown cell's look.
inline uint32_t LookCodeOfCell(const EncoderCaches& made, ShownCell cell) {
  return cell.Glyph() == 0x20 ? static_cast<uint32_t>(cell.Look()) << BackgroundShift
                              : made.glyphLooks[cell.Look()];
}

// The cells of a row that the terminal does not show as wanted, a bit
// each, columns 0-63 in the first word.
struct ChangedCells {
  uint64_t bits[2] = {};
  bool Any() const { return (bits[0] | bits[1]) != 0; }
  // The number of changed cells from `column` on.
  int CountFrom(int column) const {
    const uint64_t first = column < 64 ? bits[0] >> column : 0;
    const uint64_t second = column < 64 ? bits[1] : bits[1] >> (column - 64);
    return std::popcount(first) + std::popcount(second);
  }
  // The first changed cell from `column` on, ScreenColumns when none.
  int NextFrom(int column) const {
    for (int word = column / 64; word < 2; ++word) {
      const uint64_t left = bits[word] >> (column % 64);
      if (left != 0) return column + std::countr_zero(left);
      column = (word + 1) * 64;
    }
    return ScreenColumns;
  }
};

// A row of the model as the terminal should show it, each cell from two
// lookups without a branch (whether a cell is a blank follows no pattern).
void WantedRow(const ScreenCell* cells, const EncoderCaches& made, ShownCell* wanted) {
#pragma GCC unroll 8
  for (int column = 0; column < ScreenColumns; ++column) {
    const ScreenCell cell = cells[column];
    const uint8_t glyph = made.shownGlyphs[cell.character];
    wanted[column] = ShownCell::Of(glyph, made.shownLooks[cell.attribute][glyph == 0x20 ? 1 : 0]);
  }
}

// The cells the terminal does not show as wanted: compared a byte each
// first, which the compiler does several at a time, then each eight bytes
// gathered into their bits by one multiplication (each byte's 0 or 1
// lands in the top byte, in its own bit).
ChangedCells ChangesOf(const ShownCell* shownRow, const ShownCell* wanted) {
  uint8_t differs[ScreenColumns];
  for (int column = 0; column < ScreenColumns; ++column)
    differs[column] = shownRow[column] != wanted[column] ? 1 : 0;
  ChangedCells changed;
  static_assert(ScreenColumns % 8 == 0);
  for (int column = 0; column < ScreenColumns; column += 8) {
    uint64_t bytes = 0;
    std::memcpy(&bytes, differs + column, sizeof bytes);
    const uint64_t bits = (bytes * 0x0102040810204080ULL) >> 56;
    changed.bits[column / 64] |= bits << (column % 64);
  }
  return changed;
}

// The code of the look a cell is written in: its own, or for a blank the
// pen's with the blank's background.
inline uint32_t CodeToWrite(const EncoderCaches& made, ShownCell cell, const Pen& pen) {
  const uint32_t code = LookCodeOfCell(made, cell);
  const uint32_t penCode = pen.look;
  if (cell.Glyph() != 0x20 || (code & ReverseBit) != 0 || !pen.known || (penCode & ReverseBit) != 0)
    return code;
  // Back to the terminal's own background only from its own colours.
  if ((code & BackgroundBits) == 0 && (penCode & ForegroundBits) != 0) return code;
  return (penCode & ~BackgroundBits) | (code & BackgroundBits);
}

// True when the pen writes the cell as it is.
inline bool PenWrites(const EncoderCaches& made, const Pen& pen, ShownCell cell) {
  if (!pen.known || cell == UnknownCell) return false;
  const uint32_t penCode = pen.look;
  return CodeToWrite(made, cell, pen) == penCode &&
         (cell.Glyph() == 0x20 ? BlankCode(penCode) : penCode) == LookCodeOfCell(made, cell);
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

// The bytes that take the pen to the look of code: only what differs, in
// one SGR sequence where the terminal's strings allow it; an attribute
// that must go off resets all first. True when they begin with that reset.
bool MakeLookChange(const Capabilities& caps, EncoderCaches& made, const Pen& pen, uint32_t code,
                    std::string& out) {
  const Look look = LookOfCode(code);
  Look from = LookOfCode(pen.look);
  bool offNeeded = !pen.known || (from.bold && !look.bold) || (from.blink && !look.blink) ||
                   (from.reverse && !look.reverse) ||
                   (look.foreground < 0 && from.foreground >= 0) ||
                   (look.background < 0 && from.background >= 0);
  const size_t start = out.size();
  if (offNeeded) {
    out += caps.attributesOff;
    from = Look{};
  }
  if (look.bold && !from.bold) AppendAttribute(out, start, caps.bold);
  if (look.blink && !from.blink) AppendAttribute(out, start, caps.blink);
  if (look.reverse && !from.reverse) AppendAttribute(out, start, caps.reverse);
  if (look.foreground >= 0 && look.foreground != from.foreground)
    AppendAttribute(out, start, ExpandedOf(caps.foregrounds, made.foregrounds, look.foreground));
  if (look.background >= 0 && look.background != from.background)
    AppendAttribute(out, start, ExpandedOf(caps.backgrounds, made.backgrounds, look.background));
  return offNeeded;
}

using LookChangeBytes = KeptBytes;

// The slot of a change of look (SlotOf).
inline LookChange& LookChangeSlot(EncoderCaches& made, uint32_t key) {
  return SlotOf(made.lookChanges, made.lookChangesUsed, key);
}

// Sets the pen to the look of code (where it is not in it already) and
// gives the bytes that do it, each change made once and then copied: in a
// slot of made.lookChanges, or for a long one in made.lookChangeText.
inline LookChangeBytes ChangePen(const Capabilities& caps, EncoderCaches& made, uint32_t code,
                                 Pen& pen) {
  if (pen.known && pen.look == code) return {"", 0};
  const uint32_t before = pen.known ? pen.look : 0x7FFFU;  // above every look code
  const uint32_t key = 1U << 31 | before << 16 | code;
  LookChange& slot = LookChangeSlot(made, key);
  LookChangeBytes change{slot.bytes, slot.length};
  bool resets = slot.resets;
  if (slot.key != key) {
    std::string& text = made.lookChangeText;
    text.clear();
    resets = MakeLookChange(caps, made, pen, code, text);
    change = {text.data(), text.size()};
    if (text.size() <= sizeof slot.bytes) {
      slot.key = key;
      slot.length = static_cast<uint8_t>(text.size());
      slot.resets = resets;
      text.copy(slot.bytes, text.size());
      change = {slot.bytes, slot.length};
      ++made.lookChangesUsed;
    }
  }
  if (resets) pen.alternate = AlternateAfterAttributesOff(caps.glyphs, pen.alternate);
  pen.known = true;
  pen.look = code;
  return change;
}

inline void ChangeLook(const Capabilities& caps, EncoderCaches& made, uint32_t code, Pen& pen,
                       Bytes& out) {
  // Most cells are written in the look the pen has: no call for them.
  if (pen.known && pen.look == code) return;
  const LookChangeBytes change = ChangePen(caps, made, code, pen);
  if (change.length == 0) return;
  if (change.length > sizeof LookChange::bytes) {
    out.Put(change.bytes, change.length);
    return;
  }
  // From a slot: its whole array, as one fixed copy.
  std::memcpy(out.Reserve(0), change.bytes, sizeof LookChange::bytes);
  out.used += change.length;
}

// ---- writing a row ------------------------------------------------------------

struct RowWriter {
  const Capabilities& caps;
  EncoderCaches& made;
  ShownTerminal& shown;
  Bytes& out;
  int row;
  const ShownCell* wanted;
};

// Writes the glyph of byte at the cursor, switching the character set first
// where it needs the other.
inline void PutTerminalGlyph(RowWriter& w, uint8_t byte) {
  const GlyphOutput& glyphs = w.caps.glyphs;
  int8_t& alternate = w.shown.pen.alternate;
  if (NeedsCharsetSwitch(glyphs, alternate, byte))
    w.out.Put(CharsetSwitch(glyphs, alternate, byte));
  w.out.PutGlyph(glyphs.glyphs[byte]);
}

inline void ChangeLookFor(RowWriter& w, ShownCell cell) {
  ChangeLook(w.caps, w.made, CodeToWrite(w.made, cell, w.shown.pen), w.shown.pen, w.out);
}

// Glyphs are written as they stand only this far past the cursor to reach
// a changed cell; farther, a move is always cheaper.
constexpr int LongestRewrite = 8;

// Rewriting the unchanged cells between the cursor and `column` when they
// take the pen as it is and cost less than the move: their bytes, else -1.
inline int RewriteCost(const RowWriter& w, int column, size_t moveCost) {
  const ShownTerminal& shown = w.shown;
  if (shown.cursorRow != w.row || shown.cursorColumn < 0 || shown.cursorColumn >= column ||
      column - shown.cursorColumn > LongestRewrite || !shown.pen.known)
    return -1;
  size_t cost = 0;
  for (int c = shown.cursorColumn; c < column; ++c) {
    const ShownCell cell = shown.cells[w.row][c];
    if (!PenWrites(w.made, shown.pen, cell)) return -1;
    if (NeedsCharsetSwitch(w.caps.glyphs, shown.pen.alternate, cell.Glyph())) return -1;
    cost += w.caps.glyphs.glyphs[cell.Glyph()].length;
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
inline size_t MoveCost(const RowWriter& w, int column) {
  const ShownTerminal& shown = w.shown;
  if (shown.cursorRow == w.row && shown.cursorColumn == column) return 0;
  size_t move =
      CheapestMove(w.caps, w.made, shown.cursorRow, shown.cursorColumn, w.row, column).size;
  int rewrite = RewriteCost(w, column, move);
  return rewrite >= 0 ? static_cast<size_t>(rewrite) : move;
}

inline void MoveTo(RowWriter& w, int column) {
  ShownTerminal& shown = w.shown;
  if (shown.cursorRow == w.row && shown.cursorColumn == column) return;
  const Move move =
      CheapestMove(w.caps, w.made, shown.cursorRow, shown.cursorColumn, w.row, column);
  if (RewriteCost(w, column, move.size) >= 0) {
    const OutputGlyph* glyphs = w.caps.glyphs.glyphs;
    for (int c = shown.cursorColumn; c < column; ++c)
      w.out.PutGlyph(glyphs[shown.cells[w.row][c].Glyph()]);
    shown.cursorColumn = column;
    return;
  }
  AppendMove(w.caps, w.made, move, shown.cursorRow, shown.cursorColumn, w.row, column, w.out);
  shown.cursorRow = w.row;
  shown.cursorColumn = column;
}

// A run of cells from `column` alike to it, as far as `limit`.
int RunLength(const RowWriter& w, int column, int limit) {
  int end = column + 1;
  while (end < limit && w.wanted[end] == w.wanted[column]) ++end;
  return end - column;
}

// A glyph a repeat can take: an ASCII one, sent in the normal set.
inline bool Repeatable(uint8_t byte) {
  const char32_t glyph = GlyphOf(byte);
  return glyph >= U' ' && glyph < 0x7F;
}

// The run from `column` that a repeat could take (RunLength): one that
// leaves the cursor on the last column stops one cell short, since a
// repeat there leaves it waiting to wrap on some terminals, so that the
// next glyph lands a row down.
inline int RepeatableRun(const RowWriter& w, int column, int limit) {
  int run = RunLength(w, column, limit);
  if (column + run == w.shown.columns - 1) --run;
  return run;
}

// True when a repeat might be shorter than writing `run` glyphs.
inline bool RepeatMayPay(const RowWriter& w, int run) {
  return run > 1 && static_cast<size_t>(run) > w.caps.shortestRepeat;
}

// The changed cells from `column` on that the pen writes as it stands,
// with the cursor already there, no switch of character set and no run
// a repeat could be shorter for: each is its glyph's bytes alone, as
// WriteCells would send them, without weighing a move, a look or a repeat
// again. The cursor moves along with them, so only the terminal's last
// column (after which it waits to wrap) ends them early.
inline int RunAlong(const RowWriter& w, int column, int limit) {
  const ShownTerminal& shown = w.shown;
  if (shown.cursorRow != w.row || shown.cursorColumn != column) return column;
  const ShownCell* shownRow = shown.cells[w.row];
  const Pen pen = shown.pen;
  const bool repeats = !w.caps.repeat.empty();
  const int runLimit = limit;
  if (limit > shown.columns) limit = shown.columns;
  // A run too short for a repeat is too short from each of its cells on.
  int weighedUntil = column;
  int c = column;
  for (; c < limit; ++c) {
    const ShownCell cell = w.wanted[c];
    if (cell == shownRow[c]) break;
    const uint8_t byte = cell.Glyph();
    const bool penWrites = byte == 0x20 ? CodeToWrite(w.made, cell, pen) == pen.look
                                        : w.made.glyphLooks[cell.Look()] == pen.look;
    if (!penWrites || NeedsCharsetSwitch(w.caps.glyphs, pen.alternate, byte)) break;
    if (repeats && c >= weighedUntil && c + 1 < runLimit && w.wanted[c + 1] == cell &&
        Repeatable(byte)) {
      const int run = RepeatableRun(w, c, runLimit);
      if (RepeatMayPay(w, run)) break;
      weighedUntil = c + run;
    }
  }
  return c;
}

// Writes the run RunAlong finds, its glyphs copied into room reserved
// once; returns the number of cells written.
inline int WriteAlong(RowWriter& w, int column, int limit) {
  const int end = RunAlong(w, column, limit);
  if (end == column) return 0;
  const OutputGlyph* glyphs = w.caps.glyphs.glyphs;
  char* at = w.out.Reserve(sizeof glyphs->bytes * static_cast<size_t>(end - column));
  char* const start = at;
  for (int c = column; c < end; ++c) {
    const OutputGlyph& glyph = glyphs[w.wanted[c].Glyph()];
    std::memcpy(at, glyph.bytes, sizeof glyph.bytes);
    at += glyph.length;
  }
  w.out.used += static_cast<size_t>(at - start);
  std::memcpy(w.shown.cells[w.row] + column, w.wanted + column,
              sizeof *w.wanted * static_cast<size_t>(end - column));
  CursorPastColumn(w.shown, end - 1);
  return end - column;
}

// Writes the cell at `column` (and, where a repeat is cheaper, the run of
// like cells after it); returns the number of cells written.
int WriteCells(RowWriter& w, int column, int limit) {
  const ShownCell cell = w.wanted[column];
  MoveTo(w, column);
  ChangeLookFor(w, cell);
  uint8_t byte = cell.Glyph();
  int count = 1;
  if (!w.caps.repeat.empty() && Repeatable(byte)) {
    const int run = RepeatableRun(w, column, limit);
    KeptBytes repeat{nullptr, 0};
    if (RepeatMayPay(w, run))
      repeat = RepeatOf(w.caps, w.made, static_cast<int>(GlyphOf(byte)), run);
    if (repeat.length != 0 && repeat.length < static_cast<size_t>(run)) {
      // The repeated glyph is ASCII: in the normal character set.
      int8_t& alternate = w.shown.pen.alternate;
      if (NeedsCharsetSwitch(w.caps.glyphs, alternate, byte))
        w.out.Put(CharsetSwitch(w.caps.glyphs, alternate, byte));
      w.out.Put(repeat.bytes, repeat.length);
      count = run;
    }
  }
  if (count == 1) PutTerminalGlyph(w, byte);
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
BlankTail ErasableTail(const RowWriter& w, const ChangedCells& changed) {
  const BlankTail none{ScreenColumns, ScreenColumns};
  const Capabilities& caps = w.caps;
  const ShownCell last = w.wanted[ScreenColumns - 1];
  const uint32_t lastCode = LookCodeOfCell(w.made, last);
  bool erasesToLook = (caps.backgroundErase || lastCode == 0) && (lastCode & ReverseBit) == 0;
  // Erasing reaches the end of the terminal's row, past the screen's.
  if (caps.eraseToEnd.empty() || !erasesToLook || w.shown.columns != ScreenColumns ||
      last.Glyph() != 0x20)
    return none;
  int start = ScreenColumns - 1;
  while (start > 0 && w.wanted[start - 1] == last) --start;
  // Erasing is shorter than writing this many changed blanks.
  const size_t worthErasing = caps.eraseToEnd.size() + 1;
  if (static_cast<size_t>(changed.CountFrom(start)) < worthErasing) return none;
  return BlankTail{start, changed.NextFrom(start)};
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
  ChangeLookFor(w, cell);
  PutTerminalGlyph(w, cell.Glyph());
  w.shown.cursorColumn = corner;
  MoveTo(w, corner - 1);
  ChangeLookFor(w, left);
  w.out.Put(w.caps.insertCharacter);
  PutTerminalGlyph(w, left.Glyph());
  w.shown.cells[w.row][corner - 1] = left;
  w.shown.cells[w.row][corner] = cell;
  w.shown.cursorColumn = corner;
}

// Writes the changed cells of the row. Writing a cell leaves the cells
// after it as they were, so the changes found before still hold for them.
void WriteRow(RowWriter& w, const ChangedCells& changed) {
  const BlankTail tail = ErasableTail(w, changed);
  // No glyph, nor a repeat, goes into a corner that scrolls when written.
  bool corner = tail.start == ScreenColumns && ScrollsWhenWritten(w, ScreenColumns - 1);
  int end = corner ? ScreenColumns - 1 : tail.start;
  for (int column = changed.NextFrom(0); column < end;) {
    column = changed.NextFrom(column + WriteCells(w, column, end));
  }
  if (corner) WriteCorner(w);
  if (tail.start == ScreenColumns) return;
  // Erasing the unchanged blanks again costs nothing, and reaching the
  // start of the run may cost less than reaching its first change.
  int from = tail.first;
  if (tail.start != tail.first && MoveCost(w, tail.start) < MoveCost(w, tail.first))
    from = tail.start;
  MoveTo(w, from);
  ChangeLookFor(w, w.wanted[from]);
  w.out.Put(w.caps.eraseToEnd);
  for (int c = from; c < ScreenColumns; ++c) w.shown.cells[w.row][c] = w.wanted[c];
}

// The look to clear in: on a terminal that clears in the current
// background, the background most of the frame's blanks have, so that they
// need no byte more; else the terminal's own colours.
uint32_t ClearingLook(const Capabilities& caps, const EncoderCaches& made, const Frame& frame) {
  if (!caps.backgroundErase || caps.depth == ColourDepth::None) return LookCodeOf(Look{});
  int counts[9] = {};  // by background, the terminal's own (-1) first
  for (int row = 0; row < frame.rows; ++row) {
    for (const ScreenCell& cell : frame.cells[row]) {
      if (IsBlankGlyph(cell.character))
        ++counts[(made.glyphLooks[cell.attribute] & BackgroundBits) >> BackgroundShift];
    }
  }
  int most = 0;
  for (int background = 1; background < 9; ++background) {
    if (counts[background] > counts[most]) most = background;
  }
  return static_cast<uint32_t>(most) << BackgroundShift;
}

void StartFromCleared(const Capabilities& caps, EncoderCaches& made, const Frame& frame,
                      ShownTerminal& shown, Bytes& out) {
  shown.pen.known = false;
  ShownCell cell = UnknownCell;
  if (caps.clear.empty()) {
    ChangeLook(caps, made, LookCodeOf(Look{}), shown.pen, out);
  } else {
    ChangeLook(caps, made, ClearingLook(caps, made, frame), shown.pen, out);
    out.Put(caps.clear);
    // A cleared cell is a blank in the look the terminal was cleared in.
    cell = ShownCell::Of(0x20, BlankLookByte(BlankCode(shown.pen.look)));
    shown.cursorRow = shown.cursorColumn = 0;
  }
  for (auto& row : shown.cells) {
    for (ShownCell& c : row) c = cell;
  }
  shown.cellsKnown = true;
}

// Places the cursor and, with the pen ready, lets typing go on in the look
// of the cell under it: a character echoed there costs its glyph alone.
void PlaceCursor(const Capabilities& caps, EncoderCaches& made, const Frame& frame,
                 ShownTerminal& shown, Bytes& out) {
  ShownCell noCells[ScreenColumns] = {};
  RowWriter writer{caps, made, shown, out, frame.cursorRow, noCells};
  MoveTo(writer, frame.cursorColumn);
  const ShownCell under = shown.cells[frame.cursorRow][frame.cursorColumn];
  if (under != UnknownCell) ChangeLookFor(writer, under);
  if (shown.cursorVisible != 1) {
    out.Put(caps.showCursor);
    shown.cursorVisible = 1;
  }
}

}  // namespace

uint32_t LookCodeOf(const Look& look) {
  return static_cast<uint32_t>(look.foreground + 1) |
         static_cast<uint32_t>(look.background + 1) << BackgroundShift | (look.bold ? BoldBit : 0) |
         (look.blink ? BlinkBit : 0) | (look.reverse ? ReverseBit : 0);
}

void AppendLookChange(const Capabilities& caps, EncoderCaches& made, const Look& look, Pen& pen,
                      std::string& out) {
  const LookChangeBytes change = ChangePen(caps, made, LookCodeOf(look), pen);
  out.append(change.bytes, change.length);
}

void EncodeFrame(const Capabilities& caps, EncoderCaches& made, const Frame& frame,
                 ShownTerminal& shown, std::string& out) {
  Bytes bytes{out};
  MakeLookTables(caps, made);
  if (frame.bell) bytes.Put(caps.ringBell);
  if (!shown.cellsKnown) StartFromCleared(caps, made, frame, shown, bytes);
  if (!frame.cursorVisible && shown.cursorVisible != 0) {
    bytes.Put(caps.hideCursor);
    shown.cursorVisible = 0;
  }
  ShownCell wanted[ScreenColumns];
  // Every row is weighed against what the terminal shows, with no copy of
  // the last frame's cells to pass rows over by: that copy cost a frame
  // more memory touched than the rows it spared.
  for (int row = 0; row < frame.rows; ++row) {
    WantedRow(frame.cells[row], made, wanted);
    const ChangedCells changed = ChangesOf(shown.cells[row], wanted);
    if (changed.Any()) {
      RowWriter writer{caps, made, shown, bytes, row, wanted};
      WriteRow(writer, changed);
    }
  }
  if (frame.cursorVisible && frame.cursorRow >= 0 && frame.cursorRow < frame.rows &&
      frame.cursorColumn >= 0 && frame.cursorColumn < ScreenColumns)
    PlaceCursor(caps, made, frame, shown, bytes);
  bytes.Finish();
}

void ForgetShown(ShownTerminal& shown) {
  shown.cellsKnown = false;
  shown.pen.known = false;
  shown.pen.alternate = -1;
  shown.cursorRow = shown.cursorColumn = -1;
  shown.cursorVisible = -1;
}
