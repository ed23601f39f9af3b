// SPDX-License-Identifier: MIT
#include "terminal/frame_encoder.h"

#include <bit>
#include <cstring>

#include "terminal/expansions.h"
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

// How every attribute is shown at the terminal's depth (the look of a
// glyph, the look of a blank), made when a frame first asks for it; and the
// byte each glyph is compared by, a blank's 0x20.
void MakeLookTables(const Capabilities& caps, EncoderCaches& made) {
  const uint32_t bits = ShownLookBits(caps);
  if (made.lookCodesDepth == static_cast<int>(caps.depth) && made.lookCodesBits == bits) return;
  for (int byte = 0; byte < 256; ++byte) {
    const uint32_t code =
        LookCodeOf(LookOfAttribute(static_cast<uint8_t>(byte), caps.depth)) & bits;
    made.looks[byte][0] = code;
    made.looks[byte][1] = BlankCode(code);
    made.shownGlyphs[byte] =
        IsBlankGlyph(static_cast<uint8_t>(byte)) ? 0x20 : static_cast<uint8_t>(byte);
  }
  made.lookCodesDepth = static_cast<int>(caps.depth);
  made.lookCodesBits = bits;
}

// The cells of a row that the terminal does not show as wanted, a bit
// each, columns 0-63 in the first word.
struct ChangedCells {
  uint64_t bits[2] = {};
  bool Any() const { return (bits[0] | bits[1]) != 0; }
  // The number of changed cells from `column` on.
  size_t CountFrom(int column) const {
    const uint64_t first = column < 64 ? bits[0] >> column : 0;
    const uint64_t second = column < 64 ? bits[1] : bits[1] >> (column - 64);
    return static_cast<size_t>(std::popcount(first) + std::popcount(second));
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
    wanted[column] = ShownCell::Of(glyph, made.looks[cell.attribute][glyph == 0x20 ? 1 : 0]);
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
inline uint32_t CodeToWrite(ShownCell cell, const Pen& pen) {
  const uint32_t code = cell.LookCode();
  const uint32_t penCode = pen.look;
  if (cell.Glyph() != 0x20 || (code & ReverseBit) != 0 || !pen.known || (penCode & ReverseBit) != 0)
    return code;
  // Back to the terminal's own background only from its own colours.
  if ((code & BackgroundBits) == 0 && (penCode & ForegroundBits) != 0) return code;
  return (penCode & ~BackgroundBits) | (code & BackgroundBits);
}

// True when the pen writes the cell as it is.
inline bool PenWrites(const Pen& pen, ShownCell cell) {
  if (!pen.known || cell == UnknownCell) return false;
  const uint32_t penCode = pen.look;
  return CodeToWrite(cell, pen) == penCode &&
         (cell.Glyph() == 0x20 ? BlankCode(penCode) : penCode) == cell.LookCode();
}

// ---- the frame's bytes ------------------------------------------------------

// The bytes of a frame as they are made: written into room kept from frame
// to frame, each piece one copy, and appended to the caller's string once
// at the end. Slack past what a piece asks for lets the short pieces (a
// glyph, a change of look) be copied at a fixed length.
struct Bytes {
  static constexpr size_t Slack = 32;
  std::string& room;
  size_t used = 0;
  char* Reserve(size_t length) {
    if (room.size() - used < length + Slack) room.resize(2 * room.size() + length + Slack);
    return room.data() + used;
  }
  void Put(const char* text, size_t length) {
    std::memcpy(Reserve(length), text, length);
    used += length;
  }
  void Put(const std::string& text) { Put(text.data(), text.size()); }
  void PutGlyph(const OutputGlyph& glyph) {
    std::memcpy(Reserve(0), glyph.bytes, sizeof glyph.bytes);
    used += glyph.length;
  }
};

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

struct LookChangeBytes {
  const char* bytes;
  size_t length;
};

// The slot of a change of look: where its key is, else the empty slot
// where it goes. The table is open-addressed and never more than three
// quarters full: when it would be, it starts afresh.
inline LookChange& LookChangeSlot(EncoderCaches& made, uint32_t key) {
  constexpr size_t Slots = EncoderCaches::LookChangeSlots;
  if (made.lookChangesUsed >= Slots * 3 / 4) {
    for (LookChange& slot : made.lookChanges) slot.key = 0;
    made.lookChangesUsed = 0;
  }
  size_t index = (key * 0x9E3779B1U) >> 24;  // the product's top bits, the best mixed
  for (;; ++index) {
    LookChange& slot = made.lookChanges[index % Slots];
    if (slot.key == key || slot.key == 0) return slot;
  }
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

// ---- cursor moves ----------------------------------------------------------

// The ways along one axis: a single step sent over and over, a step by a
// count, or the absolute position. A move is weighed from the lengths of
// the terminal's strings, and its bytes copied only once it is chosen.
enum class Way : uint8_t { None, Stay, Singles, ByCount, ToPlace };

struct Step {
  Way way = Way::None;
  uint32_t size = 0;
};

// The terminal's ways along one axis, forward (0) and back (1), and the
// cheapest of the first two by each count as weighed so far (AxisWays).
struct Axis {
  const std::string* single[2];
  const std::string* byCount[2];
  Expansions* byCountMade[2];
  const std::string& toPlace;
  Expansions& toPlaceMade;
  AxisWays& weighed;
  int size;
};

Axis VerticalAxis(const Capabilities& caps, EncoderCaches& made) {
  return {{&caps.down, &caps.up},
          {&caps.downBy, &caps.upBy},
          {&made.downBy, &made.upBy},
          caps.toRow,
          made.toRow,
          made.rowWays,
          ScreenRows};
}

Axis HorizontalAxis(const Capabilities& caps, EncoderCaches& made) {
  return {{&caps.right, &caps.left},
          {&caps.rightBy, &caps.leftBy},
          {&made.rightBy, &made.leftBy},
          caps.toColumn,
          made.toColumn,
          made.columnWays,
          ScreenColumns};
}

// A weighed way as AxisWays keeps it: its size, a bit that it was
// weighed, and the way.
constexpr uint32_t WeighedBit = 1U << 3;
uint32_t Weighed(Step step) {
  return step.size << 4 | WeighedBit | static_cast<uint32_t>(step.way);
}
Step StepOf(uint32_t weighed) { return {static_cast<Way>(weighed & 7U), weighed >> 4}; }

void KeepShorter(Step& step, Way way, size_t size) {
  if (step.way == Way::None || size < step.size) step = {way, static_cast<uint32_t>(size)};
}

// The cheapest of `count` single steps and the step by a count, one way
// along an axis; Way::None when the terminal has neither.
uint32_t WeighAlong(const Axis& axis, int back, int count) {
  Step step;
  const std::string& single = *axis.single[back];
  if (!single.empty() && count <= 8)
    KeepShorter(step, Way::Singles, single.size() * static_cast<size_t>(count));
  const size_t byCount = ExpandedLength(*axis.byCount[back], *axis.byCountMade[back], count);
  if (byCount != 0) KeepShorter(step, Way::ByCount, byCount);
  return Weighed(step);
}

// Weighs what a move along the axis by `count` to `to` asks for and was
// not weighed yet: the way along by the count, the absolute position.
void WeighAxis(const Axis& axis, int back, int count, int to) {
  uint32_t& along = axis.weighed.along[back][count];
  if (along == 0) along = WeighAlong(axis, back, count);
  uint32_t& toPlace = axis.weighed.toPlace[to];
  if (toPlace != 0) return;
  const size_t length = ExpandedLength(axis.toPlace, axis.toPlaceMade, to);
  toPlace = Weighed(length != 0 ? Step{Way::ToPlace, static_cast<uint32_t>(length)} : Step{});
}

// Along the rows (or the columns): nothing to do where the cursor stands
// already, else the cheapest of the ways along by the count and the
// absolute position; Way::None when the terminal has none. Read from
// what was weighed before, but for the first move of its kind.
inline Step AxisMove(const Capabilities& caps, EncoderCaches& made, bool columns, int from,
                     int to) {
  const int size = columns ? ScreenColumns : ScreenRows;
  if (from < 0 || to < 0 || from >= size || to >= size) return {};
  if (to == from) return {Way::Stay, 0};
  const int back = to < from ? 1 : 0;
  const int count = back != 0 ? from - to : to - from;
  const AxisWays& ways = columns ? made.columnWays : made.rowWays;
  if ((ways.along[back][count] & ways.toPlace[to] & WeighedBit) == 0) [[unlikely]]
    WeighAxis(columns ? HorizontalAxis(caps, made) : VerticalAxis(caps, made), back, count, to);
  Step step = StepOf(ways.along[back][count]);
  const Step toPlace = StepOf(ways.toPlace[to]);
  if (toPlace.way != Way::None && (step.way == Way::None || toPlace.size < step.size))
    step = toPlace;
  return step;
}

void AppendStep(const Axis& axis, Way way, int from, int to, Bytes& out) {
  const int back = to < from ? 1 : 0;
  const int count = back != 0 ? from - to : to - from;
  switch (way) {
    case Way::Singles:
      for (int i = 0; i < count; ++i) out.Put(*axis.single[back]);
      break;
    case Way::ByCount:
      out.Put(ExpandedOf(*axis.byCount[back], *axis.byCountMade[back], count));
      break;
    case Way::ToPlace: out.Put(ExpandedOf(axis.toPlace, axis.toPlaceMade, to)); break;
    case Way::None:
    case Way::Stay: break;
  }
}

// A move to a cell: its address, home, or along the axes, straight or from
// the start of the row (a carriage return first).
struct Move {
  enum class Kind : uint8_t { Address, Home, Along, FromRowStart } kind = Kind::Address;
  Way vertical = Way::None;
  Way horizontal = Way::None;
  uint32_t size = 0;
};

// The cheapest move from where the cursor stands (when that is known).
Move WeighMove(const Capabilities& caps, EncoderCaches& made, const ShownTerminal& shown,
                         int row, int column) {
  Move best;
  best.size = static_cast<uint32_t>(CursorAddressLength(caps, made, row, column));
  if (row == 0 && column == 0 && !caps.home.empty() && caps.home.size() < best.size)
    best = {Move::Kind::Home, Way::None, Way::None, static_cast<uint32_t>(caps.home.size())};
  if (shown.cursorRow < 0 || shown.cursorColumn < 0) return best;
  const Step vertical = AxisMove(caps, made, false, shown.cursorRow, row);
  if (vertical.way == Way::None) return best;
  Step horizontal = AxisMove(caps, made, true, shown.cursorColumn, column);
  if (horizontal.way != Way::None && vertical.size + horizontal.size < best.size)
    best = {Move::Kind::Along, vertical.way, horizontal.way, vertical.size + horizontal.size};
  if (caps.carriageReturn.empty()) return best;
  horizontal = AxisMove(caps, made, true, 0, column);
  const size_t fromRowStart = vertical.size + caps.carriageReturn.size() + horizontal.size;
  if (horizontal.way != Way::None && fromRowStart < best.size)
    best = {Move::Kind::FromRowStart, vertical.way, horizontal.way,
            static_cast<uint32_t>(fromRowStart)};
  return best;
}

// A move as a slot of made.knownMoves keeps it: its size, then its ways
// and kind in a byte.
uint32_t Packed(const Move& move) {
  return move.size << 8 | static_cast<uint32_t>(move.horizontal) << 5 |
         static_cast<uint32_t>(move.vertical) << 2 | static_cast<uint32_t>(move.kind);
}
Move Unpacked(uint32_t packed) {
  return {static_cast<Move::Kind>(packed & 3U), static_cast<Way>((packed >> 2) & 7U),
          static_cast<Way>((packed >> 5) & 7U), packed >> 8};
}

// The cheapest move from where the cursor stands, weighed once for each
// place it starts from (or none) and each it goes to: a screen's moves
// are the same from frame to frame. Direct-mapped; a move too long to
// pack is weighed each time.
inline Move CheapestMove(const Capabilities& caps, EncoderCaches& made, const ShownTerminal& shown,
                         int row, int column) {
  const uint32_t key = 1U << 31 | static_cast<uint32_t>(shown.cursorRow + 1) << 21 |
                       static_cast<uint32_t>(shown.cursorColumn + 1) << 14 |
                       static_cast<uint32_t>(row) << 7 | static_cast<uint32_t>(column);
  KnownMove& slot = made.knownMoves[(key * 0x9E3779B1U) >> 23];  // the top nine bits
  if (slot.key == key) return Unpacked(slot.move);
  const Move move = WeighMove(caps, made, shown, row, column);
  if (move.size < 1U << 24) slot = {key, Packed(move)};
  return move;
}

// The bytes of a move from where the cursor stands.
void AppendMove(const Capabilities& caps, EncoderCaches& made, const ShownTerminal& shown,
                const Move& move, int row, int column, Bytes& out) {
  switch (move.kind) {
    case Move::Kind::Address: out.Put(CursorAddressText(made, row, column), move.size); return;
    case Move::Kind::Home: out.Put(caps.home); return;
    case Move::Kind::Along:
    case Move::Kind::FromRowStart:
      AppendStep(VerticalAxis(caps, made), move.vertical, shown.cursorRow, row, out);
      if (move.kind == Move::Kind::FromRowStart) out.Put(caps.carriageReturn);
      AppendStep(HorizontalAxis(caps, made), move.horizontal,
                 move.kind == Move::Kind::Along ? shown.cursorColumn : 0, column, out);
      return;
  }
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
  ChangeLook(w.caps, w.made, CodeToWrite(cell, w.shown.pen), w.shown.pen, w.out);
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
inline size_t MoveCost(const RowWriter& w, int column) {
  const ShownTerminal& shown = w.shown;
  if (shown.cursorRow == w.row && shown.cursorColumn == column) return 0;
  size_t move = CheapestMove(w.caps, w.made, shown, w.row, column).size;
  int rewrite = RewriteCost(w, column, move);
  return rewrite >= 0 ? static_cast<size_t>(rewrite) : move;
}

inline void MoveTo(RowWriter& w, int column) {
  ShownTerminal& shown = w.shown;
  if (shown.cursorRow == w.row && shown.cursorColumn == column) return;
  const Move move = CheapestMove(w.caps, w.made, shown, w.row, column);
  if (RewriteCost(w, column, move.size) >= 0) {
    const OutputGlyph* glyphs = w.caps.glyphs.glyphs;
    for (int c = shown.cursorColumn; c < column; ++c)
      w.out.PutGlyph(glyphs[shown.cells[w.row][c].Glyph()]);
    shown.cursorColumn = column;
    return;
  }
  AppendMove(w.caps, w.made, shown, move, w.row, column, w.out);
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
// The cursor moves along with them, so only the terminal's last column
// (after which it waits to wrap) ends them early.
inline int RunAlong(const RowWriter& w, int column, int limit) {
  const ShownTerminal& shown = w.shown;
  if (shown.cursorRow != w.row || shown.cursorColumn != column) return column;
  const ShownCell* shownRow = shown.cells[w.row];
  const Pen pen = shown.pen;
  const bool repeats = !w.caps.repeat.empty();
  if (limit > shown.columns) limit = shown.columns;
  int c = column;
  for (; c < limit; ++c) {
    const ShownCell cell = w.wanted[c];
    if (cell == shownRow[c]) break;
    const uint8_t byte = cell.Glyph();
    const bool penWrites =
        byte == 0x20 ? CodeToWrite(cell, pen) == pen.look : cell.LookCode() == pen.look;
    if (!penWrites || NeedsCharsetSwitch(w.caps.glyphs, pen.alternate, byte)) break;
    if (repeats && c + 1 < limit && w.wanted[c + 1] == cell) break;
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
      // The repeated glyph is ASCII: in the normal character set.
      int8_t& alternate = w.shown.pen.alternate;
      if (NeedsCharsetSwitch(w.caps.glyphs, alternate, byte))
        w.out.Put(CharsetSwitch(w.caps.glyphs, alternate, byte));
      w.out.Put(*repeat);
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
  bool erasesToLook =
      (caps.backgroundErase || last.LookCode() == 0) && (last.LookCode() & ReverseBit) == 0;
  // Erasing reaches the end of the terminal's row, past the screen's.
  if (caps.eraseToEnd.empty() || !erasesToLook || w.shown.columns != ScreenColumns ||
      last.Glyph() != 0x20)
    return none;
  int start = ScreenColumns - 1;
  while (start > 0 && w.wanted[start - 1] == last) --start;
  // Erasing is shorter than writing this many changed blanks.
  const size_t worthErasing = caps.eraseToEnd.size() + 1;
  if (changed.CountFrom(start) < worthErasing) return none;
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
        ++counts[(made.looks[cell.attribute][0] & BackgroundBits) >> BackgroundShift];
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
    cell = ShownCell::Of(0x20, BlankCode(shown.pen.look));
    shown.cursorRow = shown.cursorColumn = 0;
  }
  for (auto& row : shown.cells) {
    for (ShownCell& c : row) c = cell;
  }
  for (bool& settled : shown.rowShowsEncoded) settled = false;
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
  if (made.frameRoom.size() < 4096) made.frameRoom.resize(4096);
  Bytes bytes{made.frameRoom};
  MakeLookTables(caps, made);
  if (frame.bell) bytes.Put(caps.ringBell);
  if (!shown.cellsKnown) StartFromCleared(caps, made, frame, shown, bytes);
  if (!frame.cursorVisible && shown.cursorVisible != 0) {
    bytes.Put(caps.hideCursor);
    shown.cursorVisible = 0;
  }
  ShownCell wanted[ScreenColumns];
  for (int row = 0; row < frame.rows; ++row) {
    ScreenCell(&encoded)[ScreenColumns] = shown.encodedRows[row];
    if (shown.rowShowsEncoded[row] && std::memcmp(encoded, frame.cells[row], sizeof encoded) == 0)
      continue;
    WantedRow(frame.cells[row], made, wanted);
    const ChangedCells changed = ChangesOf(shown.cells[row], wanted);
    std::memcpy(encoded, frame.cells[row], sizeof encoded);
    if (changed.Any()) {
      RowWriter writer{caps, made, shown, bytes, row, wanted};
      WriteRow(writer, changed);
    }
    // WriteRow leaves every cell as wanted but, where it may not be
    // written, the last.
    shown.rowShowsEncoded[row] = shown.cells[row][ScreenColumns - 1] == wanted[ScreenColumns - 1];
  }
  if (frame.cursorVisible && frame.cursorRow >= 0 && frame.cursorRow < frame.rows &&
      frame.cursorColumn >= 0 && frame.cursorColumn < ScreenColumns)
    PlaceCursor(caps, made, frame, shown, bytes);
  out.append(made.frameRoom.data(), bytes.used);
}

void ForgetShown(ShownTerminal& shown) {
  shown.cellsKnown = false;
  shown.pen.known = false;
  shown.pen.alternate = -1;
  shown.cursorRow = shown.cursorColumn = -1;
  shown.cursorVisible = -1;
}
