// SPDX-License-Identifier: MIT
// Bracketed paste and mouse reports: modes of the terminal that stay on
// until they are turned off. They go on with full-screen mode and off with
// it, so every road that leaves it (the end, a crash, a stop) turns them
// off too.
#include "terminal/parts.h"

namespace {

// xterm's modes, which the terminals of today share, for an entry that
// names none of its own (BE, BD): 2004 brackets a paste,
// 1000 reports clicks and the wheel, 1006 in the SGR form (decimal numbers,
// any size of screen, a press told from a release).
constexpr char PasteOn[] = "\x1b[?2004h";
constexpr char PasteOff[] = "\x1b[?2004l";
constexpr char MouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char MouseOff[] = "\x1b[?1006l\x1b[?1000l";

std::string onBytes;
std::string offBytes;
bool mouseOn = false;

}  // namespace

void ChooseInputModes(const Capabilities& caps, bool mouseWanted) {
  onBytes.clear();
  offBytes.clear();
  if (caps.bracketedPaste) {
    onBytes += caps.pasteOn.empty() ? PasteOn : caps.pasteOn;
    offBytes += caps.pasteOff.empty() ? PasteOff : caps.pasteOff;
  }
  mouseOn = mouseWanted && caps.xtermMouse;
  if (mouseOn) {
    onBytes += MouseOn;
    offBytes = MouseOff + offBytes;
  }
}

bool MouseReportsOn() { return mouseOn; }
const std::string& InputModesOnBytes() { return onBytes; }
const std::string& InputModesOffBytes() { return offBytes; }
