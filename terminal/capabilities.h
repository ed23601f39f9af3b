// SPDX-License-Identifier: MIT
#pragma once
// What a terminal type can do, read once from its terminfo entry: the
// strings that move the cursor, set the look of text, erase, and enter and
// leave full-screen mode. The frame encoder works from this table alone;
// nothing changes it once the start has chosen the colours and glyphs.
#include <cstdint>
#include <string>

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

  // Parameterised strings of one number (0 to 80), as terminfo has them;
  // empty where the terminal lacks them. The frame encoder expands each
  // value when it first needs it (terminal/expansions.h).
  std::string foregrounds;  // setaf, 0-15 (0-7 on 8 colours)
  std::string backgrounds;  // setab, 0-7
  std::string toColumn;     // hpa
  std::string toRow;        // vpa
  std::string rightBy;      // cuf
  std::string leftBy;       // cub
  std::string downBy;       // cud
  std::string upBy;         // cuu
  // The bytes of the shortest repeat (rep of two): a run no longer than
  // this is never cheaper repeated. 0 without rep.
  size_t shortestRepeat = 0;
};

// Reads the terminfo entry of terminalType (terminfo_entry.h) into
// caps; false with a reason when the type is unknown or cannot place the
// cursor.
bool LoadCapabilities(const char* terminalType, Capabilities& caps, std::string& whyNot);

// A parameterised string with its parameters filled in.
std::string ExpandCapability(const std::string& capability, int first, int second = 0);

// Chooses the glyphs of caps for a locale of this character set
// (nl_langinfo(CODESET)): "UTF-8" keeps UTF-8 (glyph_output.h).
void ChooseGlyphs(Capabilities& caps, const char* codeset);
