// SPDX-License-Identifier: MIT
#include "terminal/cursor_moves.h"

#include "platform/text_screen.h"

namespace {

// One way along an axis and its bytes.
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

// The first move of its kind, weighed out of the way of the moves read
// from what was weighed before.
[[gnu::noinline]] void WeighFirst(const Capabilities& caps, EncoderCaches& made, bool columns,
                                  int back, int count, int to) {
  WeighAxis(columns ? HorizontalAxis(caps, made) : VerticalAxis(caps, made), back, count, to);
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
    WeighFirst(caps, made, columns, back, count, to);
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

}  // namespace

Move CheapestMove(const Capabilities& caps, EncoderCaches& made, int fromRow, int fromColumn,
                  int row, int column) {
  Move best;
  best.size = static_cast<uint32_t>(CursorAddressLength(caps, made, row, column));
  if (row == 0 && column == 0 && !caps.home.empty() && caps.home.size() < best.size)
    best = {Move::Kind::Home, Way::None, Way::None, static_cast<uint32_t>(caps.home.size())};
  if (fromRow < 0 || fromColumn < 0) return best;
  // Most moves stay on their row.
  const Step vertical = fromRow == row && row < ScreenRows
                            ? Step{Way::Stay, 0}
                            : AxisMove(caps, made, false, fromRow, row);
  if (vertical.way == Way::None) return best;
  Step horizontal = AxisMove(caps, made, true, fromColumn, column);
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

// The bytes of a move from where the cursor stands.
void AppendMove(const Capabilities& caps, EncoderCaches& made, const Move& move, int fromRow,
                int fromColumn, int row, int column, Bytes& out) {
  switch (move.kind) {
    case Move::Kind::Address: out.Put(CursorAddressText(made, row, column), move.size); return;
    case Move::Kind::Home: out.Put(caps.home); return;
    case Move::Kind::Along:
    case Move::Kind::FromRowStart:
      if (move.vertical != Way::Stay)
        AppendStep(VerticalAxis(caps, made), move.vertical, fromRow, row, out);
      if (move.kind == Move::Kind::FromRowStart) out.Put(caps.carriageReturn);
      AppendStep(HorizontalAxis(caps, made), move.horizontal,
                 move.kind == Move::Kind::Along ? fromColumn : 0, column, out);
      return;
  }
}
