#include "bench/screen_emulator.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "bench/utf8.h"

namespace {

enum ParserState { Ground, Escape, Csi, Osc, OscEscape, Designator };

constexpr char32_t Blank = U' ';

void ClearCells(EmulatedScreen& s, int row, int fromColumn, int toColumn) {
  for (int c = std::max(fromColumn, 0); c <= std::min(toColumn, EmulatedColumns - 1); ++c) {
    s.cells[row][c] = Blank;
  }
}

void ClearRows(EmulatedScreen& s, int fromRow, int toRow) {
  for (int r = std::max(fromRow, 0); r <= std::min(toRow, EmulatedRows - 1); ++r) {
    ClearCells(s, r, 0, EmulatedColumns - 1);
  }
}

// Rows top..bottom move up by one (a line feed at the bottom of the region).
void ScrollRegionUp(EmulatedScreen& s, int top, int bottom) {
  for (int r = top; r < bottom; ++r) std::copy_n(s.cells[r + 1], EmulatedColumns, s.cells[r]);
  ClearRows(s, bottom, bottom);
}

void ScrollRegionDown(EmulatedScreen& s, int top, int bottom) {
  for (int r = bottom; r > top; --r) std::copy_n(s.cells[r - 1], EmulatedColumns, s.cells[r]);
  ClearRows(s, top, top);
}

void LineFeed(EmulatedScreen& s) {
  s.wrapPending = false;
  if (s.row == s.scrollBottom) {
    ScrollRegionUp(s, s.scrollTop, s.scrollBottom);
  } else if (s.row < EmulatedRows - 1) {
    ++s.row;
  }
}

void MoveTo(EmulatedScreen& s, int row, int column) {
  s.row = std::clamp(row, 0, EmulatedRows - 1);
  s.column = std::clamp(column, 0, EmulatedColumns - 1);
  s.wrapPending = false;
}

void Print(EmulatedScreen& s, char32_t glyph) {
  if (s.wrapPending) {
    s.column = 0;
    LineFeed(s);
  }
  char32_t* line = s.cells[s.row];
  if (s.insertMode) {
    std::copy_backward(line + s.column, line + EmulatedColumns - 1, line + EmulatedColumns);
  }
  line[s.column] = glyph;
  s.lastPrinted = glyph;
  if (s.column == EmulatedColumns - 1) {
    s.wrapPending = true;
  } else {
    ++s.column;
  }
}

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

int First(const std::vector<int>& p, int fallback) { return p[0] == 0 ? fallback : p[0]; }
int Second(const std::vector<int>& p, int fallback) {
  return p.size() < 2 || p[1] == 0 ? fallback : p[1];
}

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

void SetModes(EmulatedScreen& s, bool privateMode, const std::vector<int>& p, bool on) {
  for (int mode : p) {
    if (!privateMode && mode == 4) s.insertMode = on;
    if (privateMode && (mode == 1049 || mode == 47 || mode == 1047)) {
      ClearRows(s, 0, EmulatedRows - 1);
      if (on) MoveTo(s, 0, 0);
    }
  }
}

void RunCsi(EmulatedScreen& s, char final) {
  const bool privateMode = !s.sequence.empty() && s.sequence[0] == '?';
  const bool otherPrefix = !s.sequence.empty() && (s.sequence[0] == '>' || s.sequence[0] == '!');
  const std::vector<int> p = Parameters(s.sequence);
  if (otherPrefix) return;
  switch (final) {
    case 'H': case 'f': MoveTo(s, First(p, 1) - 1, Second(p, 1) - 1); break;
    case 'A': MoveTo(s, s.row - First(p, 1), s.column); break;
    case 'B': case 'e': MoveTo(s, s.row + First(p, 1), s.column); break;
    case 'C': case 'a': MoveTo(s, s.row, s.column + First(p, 1)); break;
    case 'D': MoveTo(s, s.row, s.column - First(p, 1)); break;
    case 'E': MoveTo(s, s.row + First(p, 1), 0); break;
    case 'F': MoveTo(s, s.row - First(p, 1), 0); break;
    case 'G': case '`': MoveTo(s, s.row, First(p, 1) - 1); break;
    case 'd': MoveTo(s, First(p, 1) - 1, s.column); break;
    case 'J': EraseInDisplay(s, p[0]); break;
    case 'K': EraseInLine(s, p[0]); break;
    case 'X': ClearCells(s, s.row, s.column, s.column + First(p, 1) - 1); break;
    case '@': ShiftCells(s, First(p, 1), true); break;
    case 'P': ShiftCells(s, First(p, 1), false); break;
    case 'L': ChangeLines(s, First(p, 1), true); break;
    case 'M': ChangeLines(s, First(p, 1), false); break;
    case 'S': for (int i = 0; i < First(p, 1); ++i) ScrollRegionUp(s, s.scrollTop, s.scrollBottom); break;
    case 'T': for (int i = 0; i < First(p, 1); ++i) ScrollRegionDown(s, s.scrollTop, s.scrollBottom); break;
    case 'b': for (int i = 0; i < First(p, 1); ++i) Print(s, s.lastPrinted); break;
    case 'r':
      s.scrollTop = std::clamp(First(p, 1) - 1, 0, EmulatedRows - 1);
      s.scrollBottom = std::clamp(Second(p, EmulatedRows) - 1, s.scrollTop, EmulatedRows - 1);
      MoveTo(s, 0, 0);
      break;
    case 'h': SetModes(s, privateMode, p, true); break;
    case 'l': SetModes(s, privateMode, p, false); break;
    case 'n':
      if (!privateMode && p[0] == 6) {
        s.replies += "\x1b[" + std::to_string(s.row + 1) + ";" + std::to_string(s.column + 1) + "R";
      }
      break;
    case 'c':
      if (!privateMode) s.replies += "\x1b[?62;22c";
      break;
    default: break;  // colours (m), tab stops, window operations: nothing to keep
  }
}

void RunEscape(EmulatedScreen& s, char byte) {
  s.parserState = Ground;
  switch (byte) {
    case '[': s.parserState = Csi; s.sequence.clear(); break;
    case ']': s.parserState = Osc; break;
    case '(': case ')': case '*': case '+': s.parserState = Designator; break;
    case '7': s.savedRow = s.row; s.savedColumn = s.column; break;
    case '8': MoveTo(s, s.savedRow, s.savedColumn); break;
    case 'D': LineFeed(s); break;
    case 'E': s.column = 0; LineFeed(s); break;
    case 'M':
      s.wrapPending = false;
      if (s.row == s.scrollTop) {
        ScrollRegionDown(s, s.scrollTop, s.scrollBottom);
      } else if (s.row > 0) {
        --s.row;
      }
      break;
    case 'c': ResetEmulatedScreen(s); break;
    default: break;  // keypad modes, character set shifts
  }
}

void RunControl(EmulatedScreen& s, uint8_t byte) {
  switch (byte) {
    case '\r': s.column = 0; s.wrapPending = false; break;
    case '\n': case '\v': case '\f': LineFeed(s); break;
    case '\b':
      if (s.column > 0) --s.column;
      s.wrapPending = false;
      break;
    case '\t': MoveTo(s, s.row, std::min((s.column / 8 + 1) * 8, EmulatedColumns - 1)); break;
    case 0x1b: s.parserState = Escape; break;
    default: break;  // bell, shifts in and out
  }
}

void FeedText(EmulatedScreen& s, uint8_t byte) {
  if (s.utf8Left > 0 && (byte & 0xC0) == 0x80) {
    s.utf8Code = (s.utf8Code << 6) | (byte & 0x3F);
    if (--s.utf8Left == 0) Print(s, static_cast<char32_t>(s.utf8Code));
    return;
  }
  s.utf8Left = 0;
  if (byte < 0x80) {
    Print(s, byte);
  } else if ((byte & 0xE0) == 0xC0) {
    s.utf8Code = byte & 0x1F;
    s.utf8Left = 1;
  } else if ((byte & 0xF0) == 0xE0) {
    s.utf8Code = byte & 0x0F;
    s.utf8Left = 2;
  } else if ((byte & 0xF8) == 0xF0) {
    s.utf8Code = byte & 0x07;
    s.utf8Left = 3;
  }
}

void FeedByte(EmulatedScreen& s, uint8_t byte) {
  switch (s.parserState) {
    case Escape: RunEscape(s, static_cast<char>(byte)); return;
    case Designator: s.parserState = Ground; return;
    case Osc:
      if (byte == 7) s.parserState = Ground;
      if (byte == 0x1b) s.parserState = OscEscape;
      return;
    case OscEscape: s.parserState = byte == '\\' ? Ground : Osc; return;
    case Csi:
      if (byte >= 0x40 && byte <= 0x7E) {
        s.parserState = Ground;
        RunCsi(s, static_cast<char>(byte));
      } else if (byte == 0x1b) {
        s.parserState = Escape;
      } else {
        s.sequence += static_cast<char>(byte);
      }
      return;
    default: break;
  }
  if (byte < 0x20 || byte == 0x7F) {
    RunControl(s, byte);
  } else {
    FeedText(s, byte);
  }
}

}  // namespace

void ResetEmulatedScreen(EmulatedScreen& screen) {
  screen = EmulatedScreen{};
  ClearRows(screen, 0, EmulatedRows - 1);
}

void FeedEmulatedScreen(EmulatedScreen& screen, std::string_view bytes) {
  for (char c : bytes) FeedByte(screen, static_cast<uint8_t>(c));
}

std::string EmulatedRow(const EmulatedScreen& screen, int row) {
  std::string text;
  for (char32_t cell : screen.cells[row - 1]) AppendUtf8(text, cell);
  return text;
}

bool ScreenShows(const EmulatedScreen& screen, std::string_view text) {
  for (int row = 1; row <= EmulatedRows; ++row) {
    if (EmulatedRow(screen, row).find(text) != std::string::npos) return true;
  }
  return false;
}
