// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/screen_emulator_parts.h"

namespace emulation {

namespace {

// Anything that is neither a digit nor a separator is skipped, so "?25" gives {25}. An empty place
// counts as 0, and the push after the loop adds the last value: "5;" gives {5, 0} and an empty
// sequence {0}. The result therefore has at least one value, which is why callers read p[0]
// without a check.
std::vector<int> Parameters(const std::string& sequence) {
  std::vector<int> values;
  std::string digits;
  for (char c : sequence) {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c == ';' || c == ':') {
      values.push_back(digits.empty() ? 0 : std::atoi(digits.c_str()));
      digits.clear();
    }
  }
  values.push_back(digits.empty() ? 0 : std::atoi(digits.c_str()));
  return values;
}

// An omitted parameter and an explicit 0 look alike here; both take the fallback.
int First(const std::vector<int>& p, int fallback) { return p[0] == 0 ? fallback : p[0]; }
int Second(const std::vector<int>& p, int fallback) {
  return p.size() < 2 || p[1] == 0 ? fallback : p[1];
}

// Modes 0 and 1 both include the cursor's own cell. Clearing leaves the cursor where it is.
void EraseInDisplay(EmulatedScreen& s, int mode) {
  if (mode == 0) {
    ClearCells(s, s.row, s.column, EmulatedColumns - 1);
    ClearRows(s, s.row + 1, EmulatedRows - 1);
  } else if (mode == 1) {
    ClearRows(s, 0, s.row - 1);
    ClearCells(s, s.row, 0, s.column);
  } else {
    ClearRows(s, 0, EmulatedRows - 1);
  }
}

void EraseInLine(EmulatedScreen& s, int mode) {
  if (mode == 0) ClearCells(s, s.row, s.column, EmulatedColumns - 1);
  if (mode == 1) ClearCells(s, s.row, 0, s.column);
  if (mode == 2) ClearCells(s, s.row, 0, EmulatedColumns - 1);
}

// The count is cut to the cells from the cursor to the row's end, or the copies would run outside
// the row: at column 78 a count of 5 becomes 2. Inserting copies from the right end backwards
// because source and target overlap; cells pushed past the last column are lost.
void ShiftCells(EmulatedScreen& s, int count, bool insert) {
  char32_t* line = s.cells[s.row];
  count = std::min(count, EmulatedColumns - s.column);
  if (insert) {
    std::copy_backward(line + s.column, line + EmulatedColumns - count, line + EmulatedColumns);
    ClearCells(s, s.row, s.column, s.column + count - 1);
  } else {
    std::copy(line + s.column + count, line + EmulatedColumns, line + s.column);
    ClearCells(s, s.row, EmulatedColumns - count, EmulatedColumns - 1);
  }
}

// Lines move only between the cursor's row and the bottom of the scroll region, so rows above the
// cursor stay put. With the cursor outside the region nothing happens.
void ChangeLines(EmulatedScreen& s, int count, bool insert) {
  if (s.row < s.scrollTop || s.row > s.scrollBottom) return;
  for (int i = 0; i < count; ++i) {
    if (insert) {
      ScrollRegionDown(s, s.row, s.scrollBottom);
    } else {
      ScrollRegionUp(s, s.row, s.scrollBottom);
    }
  }
}

// One sequence may set several modes, so each value is looked at. The private mark matters: 4
// means insert mode only without it. No second screen is kept; switching either way blanks the
// cells, and only switching on moves the cursor home.
void SetModes(EmulatedScreen& s, bool privateMode, const std::vector<int>& p, bool on) {
  for (int mode : p) {
    if (!privateMode && mode == 4) s.insertMode = on;
    if (privateMode && (mode == 1049 || mode == 47 || mode == 1047)) {
      ClearRows(s, 0, EmulatedRows - 1);
      if (on) MoveTo(s, 0, 0);
    }
  }
}

}  // namespace

void RunCsi(EmulatedScreen& s, char final) {
  const bool privateMode = !s.sequence.empty() && s.sequence[0] == '?';
  const bool otherPrefix = !s.sequence.empty() && (s.sequence[0] == '>' || s.sequence[0] == '!');
  const std::vector<int> p = Parameters(s.sequence);
  // These prefixes give the same final letter another meaning: without this return, "\x1b[>c"
  // would be answered like a plain "\x1b[c".
  if (otherPrefix) return;
  switch (final) {
    case 'H':
    // Parameters count from 1, the model from 0; with none given the cursor goes to the top left.
    case 'f': MoveTo(s, First(p, 1) - 1, Second(p, 1) - 1); break;
    case 'A': MoveTo(s, s.row - First(p, 1), s.column); break;
    case 'B':
    case 'e': MoveTo(s, s.row + First(p, 1), s.column); break;
    case 'C':
    case 'a': MoveTo(s, s.row, s.column + First(p, 1)); break;
    case 'D': MoveTo(s, s.row, s.column - First(p, 1)); break;
    case 'E': MoveTo(s, s.row + First(p, 1), 0); break;
    case 'F': MoveTo(s, s.row - First(p, 1), 0); break;
    case 'G':
    case '`': MoveTo(s, s.row, First(p, 1) - 1); break;
    case 'd': MoveTo(s, First(p, 1) - 1, s.column); break;
    // The erasures take p[0] as it is, since 0 is a mode of its own here and not a missing count.
    case 'J': EraseInDisplay(s, p[0]); break;
    case 'K': EraseInLine(s, p[0]); break;
    case 'X': ClearCells(s, s.row, s.column, s.column + First(p, 1) - 1); break;
    case '@': ShiftCells(s, First(p, 1), true); break;
    case 'P': ShiftCells(s, First(p, 1), false); break;
    case 'L': ChangeLines(s, First(p, 1), true); break;
    case 'M': ChangeLines(s, First(p, 1), false); break;
    case 'S':
      for (int i = 0; i < First(p, 1); ++i) ScrollRegionUp(s, s.scrollTop, s.scrollBottom);
      break;
    case 'T':
      for (int i = 0; i < First(p, 1); ++i) ScrollRegionDown(s, s.scrollTop, s.scrollBottom);
      break;
    case 'b':
      // Repeats go through Print, so they meet the same wrapping as glyphs that arrive as text.
      for (int i = 0; i < First(p, 1); ++i) Print(s, s.lastPrinted);
      break;
    case 'r':
      // The top is settled first because it is the lower limit for the bottom: "5;3" gives rows 4
      // to 4, never a reversed region. Without parameters the region is the whole screen, 0 to 24.
      s.scrollTop = std::clamp(First(p, 1) - 1, 0, EmulatedRows - 1);
      s.scrollBottom = std::clamp(Second(p, EmulatedRows) - 1, s.scrollTop, EmulatedRows - 1);
      MoveTo(s, 0, 0);
      break;
    case 'h': SetModes(s, privateMode, p, true); break;
    case 'l': SetModes(s, privateMode, p, false); break;
    case 'n':
      if (!privateMode && p[0] == 6) {
        // Replies are appended, so several requests in one read keep their order. The position
        // goes out counted from 1.
        s.replies += "\x1b[" + std::to_string(s.row + 1) + ";" + std::to_string(s.column + 1) + "R";
      }
      break;
    case 'c':
      if (!privateMode) s.replies += "\x1b[?62;22c";
      break;
    default: break;  // colours (m), tab stops, window operations: nothing to keep
  }
}

}  // namespace emulation
