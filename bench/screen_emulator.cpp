// SPDX-License-Identifier: MIT
#include "bench/screen_emulator.h"

#include "bench/screen_emulator_parts.h"
#include "bench/utf8.h"

using namespace emulation;

namespace {

// Interprets a program's output one byte at a time and applies it to an EmulatedScreen. FeedByte
// chooses by parser state whether a byte belongs to an escape sequence, is a control or is text.
// State, collected parameters and half-read UTF-8 all live in the screen object, so a sequence may
// be split between two calls of FeedEmulatedScreen. ResetEmulatedScreen has to come before the
// first feed, as it fills the cells with blanks.
enum ParserState { Ground, Escape, Csi, Osc, OscEscape, Designator };

void RunEscape(EmulatedScreen& s, char byte) {
  // Most sequences end with this byte, so the parser returns to plain text unless a case below
  // chooses another state.
  s.parserState = Ground;
  switch (byte) {
    case '[':
      s.parserState = Csi;
      // Parameters left from the sequence before would otherwise run into the new ones.
      s.sequence.clear();
      break;
    case ']': s.parserState = Osc; break;
    case '(':
    case ')':
    case '*':
    case '+': s.parserState = Designator; break;
    case '7':
      s.savedRow = s.row;
      s.savedColumn = s.column;
      break;
    case '8': MoveTo(s, s.savedRow, s.savedColumn); break;
    case 'D': LineFeed(s); break;
    case 'E':
      s.column = 0;
      LineFeed(s);
      break;
    case 'M':
      s.wrapPending = false;
      // The reverse of a line feed: at the region's top the content moves down, elsewhere only the
      // cursor moves up.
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
    case '\r':
      s.column = 0;
      s.wrapPending = false;
      break;
    case '\n':
    case '\v':
    case '\f': LineFeed(s); break;
    case '\b':
      if (s.column > 0) --s.column;
      s.wrapPending = false;
      break;
    // Tab stops lie every 8 columns: column 10 goes to 16, while column 75 would reach 80 and is
    // held at 79.
    case '\t': MoveTo(s, s.row, std::min((s.column / 8 + 1) * 8, EmulatedColumns - 1)); break;
    case 0x1b: s.parserState = Escape; break;
    default: break;  // bell, shifts in and out
  }
}

void FeedText(EmulatedScreen& s, uint8_t byte) {
  // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC, and the
  // glyph is printed only when the last one is in.
  if (s.utf8Left > 0 && (byte & 0xC0) == 0x80) {
    s.utf8Code = (s.utf8Code << 6) | (byte & 0x3F);
    if (--s.utf8Left == 0) Print(s, static_cast<char32_t>(s.utf8Code));
    return;
  }
  // Any other byte ends an unfinished character, which is dropped without a glyph.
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
    // The byte after the designator names a character set; it is swallowed so that it does not
    // appear as text.
    case Designator: s.parserState = Ground; return;
    case Osc:
      if (byte == 7) s.parserState = Ground;
      // ESC may begin the two-byte terminator ESC \, so the next byte decides whether the string
      // ends or goes on.
      if (byte == 0x1b) s.parserState = OscEscape;
      return;
    case OscEscape: s.parserState = byte == '\\' ? Ground : Osc; return;
    case Csi:
      // A byte from 0x40 to 0x7E ends the sequence and names the command; what came before it is
      // collected as parameters.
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
  // The cells need a pass of their own, since the blank glyph is set by ClearRows.
  ClearRows(screen, 0, EmulatedRows - 1);
}

void FeedEmulatedScreen(EmulatedScreen& screen, std::string_view bytes) {
  for (char c : bytes) FeedByte(screen, static_cast<uint8_t>(c));
}

// Takes rows from 1, as the screen model counts them, while the cells start at 0.
std::string EmulatedRow(const EmulatedScreen& screen, int row) {
  std::string text;
  for (char32_t cell : screen.cells[row - 1]) AppendUtf8(text, cell);
  return text;
}

// Searches row by row, so text that wraps onto the next row is not found.
bool ScreenShows(const EmulatedScreen& screen, std::string_view text) {
  for (int row = 1; row <= EmulatedRows; ++row) {
    if (EmulatedRow(screen, row).find(text) != std::string::npos) return true;
  }
  return false;
}
