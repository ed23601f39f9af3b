// SPDX-License-Identifier: MIT
#pragma once
// The cheapest cursor moves a terminal offers (cursor_moves.cpp), weighed
// from the lengths of its strings and expanded only once chosen.
#include <cstdint>

#include "terminal/capabilities.h"
#include "terminal/expansions.h"
#include "terminal/frame_bytes.h"

// The ways along one axis: a single step sent over and over, a step by a
// count, or the absolute position. A move is weighed from the lengths of
// the terminal's strings, and its bytes copied only once it is chosen.
enum class Way : uint8_t { None, Stay, Singles, ByCount, ToPlace };

// A move to a cell: its address, home, or along the axes, straight or from
// the start of the row (a carriage return first).
struct Move {
  enum class Kind : uint8_t { Address, Home, Along, FromRowStart } kind = Kind::Address;
  Way vertical = Way::None;
  Way horizontal = Way::None;
  uint32_t size = 0;
};

// The cheapest move from (fromRow, fromColumn), -1 where that is not
// known, to (row, column).
Move CheapestMove(const Capabilities& caps, EncoderCaches& made, int fromRow, int fromColumn,
                  int row, int column);
// Appends the bytes of that move.
void AppendMove(const Capabilities& caps, EncoderCaches& made, const Move& move, int fromRow,
                int fromColumn, int row, int column, Bytes& out);
