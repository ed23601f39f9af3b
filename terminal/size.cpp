// SPDX-License-Identifier: MIT
#include "terminal/size.h"

#include <sys/ioctl.h>

#include "terminal/screen_view.h"

namespace {

// Asks the terminal driver for the size, tells whether the screen fits it, and builds the notice
// shown when it does not. The notice is only appended to the caller's bytes, not sent.
std::string SizeText(int columns, int rows) {
  return std::to_string(columns) + " x " + std::to_string(rows);
}

// One short line each, so that the notice reads in a terminal of any width.
void AppendNoticeLine(const Capabilities& caps, TerminalSize size, std::string& out, int row,
                      const std::string& text) {
  if (row >= size.rows) return;
  out += ExpandCapability(caps.cursorAddress, row, 0);
  // Cut to the width so that no line wraps: 10 columns leave "The termin".
  out.append(text, 0, static_cast<size_t>(size.columns));
}

}  // namespace

TerminalSize ReadTerminalSize(int fd, TerminalSize known) {
  winsize size{};
  // A size of 0 counts as no answer, and the known size stays.
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    return TerminalSize{size.ws_row, size.ws_col};
  return known;
}

bool ScreenFits(TerminalSize size) {
  return size.rows >= LeastTerminalRows && size.columns >= LeastTerminalColumns;
}

void AppendSizeNotice(const Capabilities& caps, TerminalSize size, std::string& out) {
  out += caps.attributesOff;
  // Left on, the alternate character set could turn the notice's letters into line graphics.
  if (caps.glyphs.usesAlternate) out += caps.leaveAlternate;
  out += caps.clear;
  AppendNoticeLine(caps, size, out, 0, "The terminal is too small.");
  AppendNoticeLine(caps, size, out, 1,
                   "Needed: " + SizeText(LeastTerminalColumns, LeastTerminalRows));
  AppendNoticeLine(caps, size, out, 2, "Now:    " + SizeText(size.columns, size.rows));
  AppendNoticeLine(caps, size, out, 3, "Make it larger, or press");
  AppendNoticeLine(caps, size, out, 4, "Ctrl-C to leave without saving.");
  out += caps.hideCursor;
}
