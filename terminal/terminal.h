// SPDX-License-Identifier: MIT
#pragma once
// The real terminal in place of the PC's screen and keyboard. The presenter
// copies the screen model to the terminal whenever the program waits, and
// turns the bytes the terminal sends into PC key codes. All it knows of
// the terminal (capabilities, what the terminal shows, its size, the
// output not yet taken, the key decoder) is one Presenter
// (terminal/presenter.h); the signals' flags and the wait that cannot
// miss them are terminal/signals.h and terminal/waits.h.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Sets the terminal up and keeps it until the program ends:
//   - full-screen mode (raw input, the alternate screen, colours); the 80 x 25
//     screen stands at the top-left, and a smaller terminal shows a notice
//     with the size needed until it is made large enough;
//   - the keyboard's input backend (waits nap in poll(); Ctrl-C or SIGINT
//     ends the program with ExitCtrlBreak, SIGTERM, SIGQUIT and the other
//     signals of the waits' road (terminal/signals.h) with their codes of
//     SignalExitCodes, a terminal that goes away (SIGHUP, end of file, EIO,
//     POLLHUP) with ExitHangup at once; platform/exit_codes.h);
//   - a handler pushed on the exit chain that, on every road out, gives
//     the terminal back as it was and prints the final screen, row 1 down
//     to the cursor's row, on the normal screen in its colours;
//   - bracketed paste, and unless mouseWanted is false, mouse reports, where
//     the terminal has them: a paste reaches the keyboard as pasted
//     characters, a left click as a click at a cell of the screen, the
//     wheel as its turns; both modes are off again on every road out;
//   - Ctrl-Z stops the program as a terminal's suspend key does, and once
//     it goes on, the terminal and the whole screen come back;
//   - crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS,
//     SIGABRT, SIGXCPU, SIGSTKFLT) give the terminal back, remove pending
//     temporary files and end the program as the signal would; SIGPIPE and
//     SIGXFSZ are ignored, so a write fails instead.
// Call it once, before InitConsole, so that the Console's exit step runs
// before the terminal is given back. Returns false, changing nothing, with
// the reason in whyNot when stdin or stdout is not a terminal or the
// terminal type is unknown. With wishes.noColour (--no-color), or NO_COLOR
// set to any value but the empty one, no colour escape is ever sent; with
// wishes.mouse false (--no-mouse) no mouse reports are asked for.
struct TerminalWishes {
  bool noColour = false;
  bool mouse = true;
};
bool StartTerminal(std::string& whyNot, const TerminalWishes& wishes = {});

// The values of the command line in the user's character set, by the same
// tables the screens show and type with: a PC byte from 0x80 up is the
// character its glyph is, and a character of the locale is the PC byte the
// screens would store when it is typed. Only characters that go both ways
// count, so that a value printed and read back gives the same bytes.
//
// Reads the locale (LC_ALL, LC_CTYPE, LANG); until then the set is UTF-8.
void ChooseLocaleCharacters();
// The locale's bytes for PC byte `byte` (0x80-0xFF); "" when the locale has
// no character that reads back as it (every byte under LANG=C).
std::string LocaleTextOfPcByte(uint8_t byte);
// The same in UTF-8, whatever the locale: "" for a byte whose glyph is no
// character that reads back as it (0x00-0x7F, 0xFF, which shows as blank).
std::string Utf8TextOfPcByte(uint8_t byte);
// One character of the locale at the start of `text`, whose first byte is
// from 0x80 up: sets `length` to its bytes (1 at least) and `codePoint` to
// it (0 when the locale's set is not UTF-8 or the bytes are no UTF-8), and
// returns its PC byte, -1 when code page 437 has none.
int PcByteOfLocaleText(std::string_view text, size_t& length, char32_t& codePoint);
