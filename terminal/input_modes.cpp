// SPDX-License-Identifier: MIT
// Bracketed paste and mouse reports: modes of the terminal that stay on
// until they are turned off, so they go on once the screen is up and off
// on every road out (the exit chain, a crash handler, a stop).
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <unistd.h>

#include <cerrno>

#include "terminal/parts.h"

namespace {

// xterm's modes, which the terminals of today share: 2004 brackets a paste,
// 1000 reports clicks and the wheel, 1006 in the SGR form (decimal numbers,
// any size of screen, a press told from a release).
constexpr char PasteOn[] = "\x1b[?2004h";
constexpr char PasteOff[] = "\x1b[?2004l";
constexpr char MouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char MouseOff[] = "\x1b[?1006l\x1b[?1000l";

std::string onBytes;
std::string offBytes;
bool mouseOn = false;

bool HasString(const char* capability) {
  const char* text = tigetstr(capability);
  // tigetstr's answer for a name that is not a string capability is -1.
  return text != nullptr && text != reinterpret_cast<const char*>(-1);  // NOLINT
}

void WriteAll(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size() && !TerminalGone) {
    ssize_t written = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += static_cast<size_t>(written);
  }
}

}  // namespace

void ChooseInputModes(bool mouseWanted) {
  // A terminal that reports the mouse at all (terminfo's kmous) speaks
  // xterm's modes; one that names the paste brackets (BE) has them too.
  bool xtermLike = HasString("kmous");
  onBytes.clear();
  offBytes.clear();
  if (xtermLike || HasString("BE")) {
    onBytes += PasteOn;
    offBytes += PasteOff;
  }
  mouseOn = mouseWanted && xtermLike;
  if (mouseOn) {
    onBytes += MouseOn;
    offBytes = MouseOff + offBytes;
  }
}

bool MouseReportsOn() { return mouseOn; }
std::string InputModesOffBytes() { return offBytes; }
void TurnInputModesOn() { WriteAll(onBytes); }
void TurnInputModesOff() { WriteAll(offBytes); }
