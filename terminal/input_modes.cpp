// SPDX-License-Identifier: MIT
#include "terminal/input_modes.h"

namespace {

// xterm's modes, which the terminals of today share, for an entry that
// names none of its own (BE, BD): 2004 brackets a paste,
// 1000 reports clicks and the wheel, 1006 in the SGR form (decimal numbers,
// any size of screen, a press told from a release).
constexpr char PasteOn[] = "\x1b[?2004h";
constexpr char PasteOff[] = "\x1b[?2004l";
constexpr char MouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char MouseOff[] = "\x1b[?1006l\x1b[?1000l";

}  // namespace

InputModes ChooseInputModes(const Capabilities& caps, bool mouseWanted) {
  InputModes modes;
  if (caps.bracketedPaste) {
    modes.on += caps.pasteOn.empty() ? PasteOn : caps.pasteOn;
    modes.off += caps.pasteOff.empty() ? PasteOff : caps.pasteOff;
  }
  modes.mouse = mouseWanted && caps.xtermMouse;
  if (modes.mouse) {
    modes.on += MouseOn;
    modes.off = MouseOff + modes.off;
  }
  return modes;
}
