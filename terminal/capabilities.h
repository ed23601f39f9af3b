// SPDX-License-Identifier: MIT
#pragma once
// What a terminal type can do, read once from its terminfo entry: the
// strings that move the cursor, set the look of text, erase, and enter and
// leave full-screen mode. The frame encoder works from this table alone.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/text_screen.h"
#include "terminal/colours.h"
#include "terminal/glyph_output.h"

struct Capabilities {
  ColourDepth depth = ColourDepth::None;
  bool autoMargins = false;      // am: writing the last column moves to the next row
  bool pendingWrap = false;      // xenl: ... only when the next glyph comes
  bool backgroundErase = false;  // bce: erasing fills with the current background
  // The terminal reports the mouse as xterm does (kmous), and so has its
  // paste brackets too; or it names the brackets (BE).
  bool xtermMouse = false;
  bool bracketedPaste = false;
  std::string pasteOn;   // BE, the entry's own; xterm's where it names none
  std::string pasteOff;  // BD, likewise

  // Strings as terminfo has them, padding removed; empty when absent.
  std::string cursorAddress;    // cup (row, column)
  std::string carriageReturn;   // cr
  std::string home;             // home
  std::string down;             // cud1
  std::string up;               // cuu1
  std::string right;            // cuf1
  std::string left;             // cub1
  std::string eraseToEnd;       // el
  std::string repeat;           // rep (character, count)
  std::string insertCharacter;  // ich1, else ich with 1
  std::string clear;            // clear
  std::string attributesOff;    // sgr0
  std::string bold;             // bold
  std::string blink;            // blink
  std::string reverse;          // rev
  std::string hideCursor;       // civis
  std::string showCursor;       // cnorm, else cvvis
  std::string ringBell;         // bel
  std::string enterFullScreen;  // smcup
  std::string leaveFullScreen;  // rmcup
  std::string acsChars;         // acsc: pairs of a line letter and the terminal's own
  std::string enterAlternate;   // smacs
  std::string leaveAlternate;   // rmacs
  std::string enableAlternate;  // enacs, sent once before the alternate set is used

  // How each byte of the model goes out: UTF-8 unless ChooseGlyphs found
  // the locale's character set to be another.
  GlyphOutput glyphs;

  // Parameterised strings of one number (0 to 80), each value expanded
  // when first asked for (ExpandedOf): the colours when a frame first
  // sets them, the moves by a count or to a place when a frame first
  // weighs them.
  struct ParameterisedString {
    std::string format;  // as terminfo has it; empty where the terminal lacks it
    // Made with the first value expanded: a table of strings built at
    // start and never used would cost more than the moves it saves.
    mutable std::unique_ptr<std::string[]> texts;
    mutable bool expanded[ScreenColumns + 1] = {};
  };
  ParameterisedString foregrounds;  // setaf, 0-15 (0-7 on 8 colours)
  ParameterisedString backgrounds;  // setab, 0-7
  ParameterisedString toColumn;     // hpa
  ParameterisedString toRow;        // vpa
  ParameterisedString rightBy;      // cuf
  ParameterisedString leftBy;       // cub
  ParameterisedString downBy;       // cud
  ParameterisedString upBy;         // cuu
  // The bytes of the shortest repeat (rep of two): a run no longer than
  // this is never cheaper repeated. 0 without rep.
  size_t shortestRepeat = 0;

  // Cursor addresses (cup) of the screen, each expanded when first asked
  // for (CursorAddressLength): expanding all 2000 at start would cost more
  // than a whole run uses, expanding one for every move costs the most of
  // a frame. The table is made with the first address and its texts are
  // written only as they are asked for, so that the pages of the addresses
  // never used are never touched; the lengths stand apart, in a few cache
  // lines, since most moves only weigh an address.
  struct CursorAddresses {
    static constexpr size_t Room = 24;
    uint8_t lengths[ScreenRows][ScreenColumns] = {};
    char texts[ScreenRows][ScreenColumns][Room];  // NOLINT: written before read
    std::unordered_map<int, std::string> longer;  // those longer than Room
  };
  mutable std::unique_ptr<CursorAddresses> cursorAddresses;
  // Repeats (rep) already expanded, by glyph byte << 8 | count.
  mutable std::unordered_map<uint32_t, std::string> repeats;
};

// Reads the terminfo entry of terminalType (terminfo_entry.h) into
// caps; false with a reason when the type is unknown or cannot place the
// cursor.
bool LoadCapabilities(const char* terminalType, Capabilities& caps, std::string& whyNot);

// A parameterised string with its parameters filled in.
std::string ExpandCapability(const std::string& capability, int first, int second = 0);

// The length of the cursor address of a cell of the screen (0-based), and
// its bytes, which CursorAddressText gives from then on.
size_t ExpandCursorAddress(const Capabilities& caps, int row, int column);
inline size_t CursorAddressLength(const Capabilities& caps, int row, int column) {
  const Capabilities::CursorAddresses* table = caps.cursorAddresses.get();
  const uint8_t length = table != nullptr ? table->lengths[row][column] : 0;
  return length != 0 ? length : ExpandCursorAddress(caps, row, column);
}
const char* CursorAddressText(const Capabilities& caps, int row, int column);
// A parameterised string with its number (from 0 to 80) filled in,
// expanded when first asked for; empty where the terminal lacks it.
const std::string& Expand(const Capabilities::ParameterisedString& string, int value);
inline const std::string& ExpandedOf(const Capabilities::ParameterisedString& string, int value) {
  return string.expanded[value] ? string.texts[value] : Expand(string, value);
}
// A repeat of a glyph (its byte, as rep takes it) `count` times.
const std::string& RepeatOf(const Capabilities& caps, int glyph, int count);
