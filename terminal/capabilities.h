// SPDX-License-Identifier: MIT
#pragma once
// What a terminal type can do, read once from its terminfo entry: the
// strings that move the cursor, set the look of text, erase, and enter and
// leave full-screen mode. The frame encoder works from this table alone;
// nothing changes it once the start has chosen the colours and glyphs.
// The terminfo name of each field is in terminal/capability_table.cpp,
// which the loader walks.
#include <cstdint>
#include <string>

#include "terminal/colours.h"
#include "terminal/glyph_output.h"

struct Capabilities {
  ColourDepth depth = ColourDepth::None;
  bool autoMargins = false;      // writing the last column moves to the next row
  bool pendingWrap = false;      // ... only when the next glyph comes
  bool backgroundErase = false;  // erasing fills with the current background
  int colours = -1;
  // The terminal reports the mouse as xterm does (it names the mouse's
  // key), and so has its paste brackets too; or it names the brackets.
  bool xtermMouse = false;
  bool bracketedPaste = false;

  // Strings as terminfo has them, padding removed; empty when absent.
  std::string pasteOn;        // the paste brackets on and off; where the entry
  std::string pasteOff;       // has none, input_modes.cpp sends xterm's
  std::string mouseKey;       // what the terminal sends before a mouse report
  std::string cursorAddress;  // (row, column)
  std::string carriageReturn;
  std::string home;
  std::string down;
  std::string up;
  std::string right;
  std::string left;
  std::string eraseToEnd;
  std::string repeat;           // (character, count)
  std::string insertCharacter;  // else insertCharacters with 1
  std::string clear;
  std::string attributesOff;
  std::string bold;
  std::string blink;
  std::string reverse;
  std::string hideCursor;
  std::string showCursor;  // else visibleCursor
  std::string ringBell;
  std::string enterFullScreen;
  std::string leaveFullScreen;
  std::string acsChars;  // pairs of a line letter and the terminal's own
  std::string enterAlternate;
  std::string leaveAlternate;
  std::string enableAlternate;  // sent once before the alternate set is used
  std::string visibleCursor;
  std::string insertCharacters;  // (count)

  // How each byte of the model goes out: UTF-8 unless ChooseGlyphs found
  // the locale's character set to be another.
  GlyphOutput glyphs;

  // Parameterised strings of one number (0 to 80), as terminfo has them;
  // empty where the terminal lacks them. The frame encoder expands each
  // value when it first needs it (terminal/expansions.h).
  std::string foregrounds;  // 0-15 (0-7 on 8 colours)
  std::string backgrounds;  // 0-7
  std::string toColumn;
  std::string toRow;
  std::string rightBy;
  std::string leftBy;
  std::string downBy;
  std::string upBy;
  // The bytes of the shortest repeat (of two): a run no longer than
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
