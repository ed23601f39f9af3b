// SPDX-License-Identifier: MIT
// The screen model on the terminal: each frame encoded from what the
// terminal shows to the model's screen (changed cells as code page 437
// glyphs in their looks, the cursor, the bell) and sent in one write.
#include "terminal/presenter.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>

#include "platform/text_screen.h"
#include "terminal/screen_view.h"
#include "terminal/signals.h"

namespace {

// Raw input (Ctrl-C, Ctrl-S, Ctrl-Z arrive as keys; Ctrl-C is read as
// Ctrl-Break), no echo, CR and LF passed as they come both ways (a line
// feed only moves down), and output passed as it is: a frame holds no
// byte the terminal driver would change, and unprocessed it goes through
// in one copy instead of being looked at byte by byte.
bool EnterRawModes() {
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return false;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR);
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST | ONLCR);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return tcsetattr(STDIN_FILENO, TCSANOW, &modes) == 0;
}

void AppendScreenFrame(Presenter& p, bool bell, std::string& bytes) {
  RowsShown rows = RowsOnTerminal(p.shown.rows, CursorRow());
  p.firstRowShown = rows.first;
  Frame frame{ScreenCells + rows.first,
              CursorRow() - 1 - rows.first,
              CursorColumn() - 1,
              CursorVisible(),
              bell,
              rows.count};
  EncodeFrame(p.caps, p.made, frame, p.shown, bytes);
}

}  // namespace

Presenter& TerminalPresenter() {
  static Presenter presenter;
  return presenter;
}

bool StartScreenOutput(Presenter& p, std::string& whyNot, bool noColourAsked) {
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    whyNot = "the terminal type is not set (TERM)";
    return false;
  }
  if (!LoadCapabilities(type, p.caps, whyNot)) return false;
  p.caps.depth = ChosenColourDepth(p.caps.depth, noColourAsked, std::getenv("NO_COLOR"));
  // The glyphs go out in the locale's character set (LC_ALL, LC_CTYPE,
  // LANG), as the terminal was set up to show it.
  std::setlocale(LC_CTYPE, "");
  ChooseGlyphs(p.caps, nl_langinfo(CODESET));
  if (!OpenTerminalOutput(p.output) || !EnterRawModes()) {
    whyNot = "cannot set the terminal up";
    return false;
  }
  p.started = true;
  p.shownBellCount = BellCount;
  AdoptTerminalSize(p);
  return true;
}

void AdoptTerminalSize(Presenter& p) {
  p.size = ReadTerminalSize(p.output.fd, p.size);
  // After a resize the terminal's contents are in doubt (it may have moved
  // or cut lines): the next frame clears it and sends every cell again.
  ForgetShownScreen(p);
  p.shown.rows = p.size.rows;
  p.shown.columns = p.size.columns;
}

void ForgetShownScreen(Presenter& p) {
  ForgetShown(p.shown);
  p.noticeShown = false;
  p.shownChangeCount = ScreenChangeCount - 1;
}

void BringTerminalUpToDate(Presenter& p) {
  if (!p.started || p.gone) return;
  if (ResizeSignalled != 0) {
    ResizeSignalled = 0;
    AdoptTerminalSize(p);
  }
  // The terminal has not taken the last frame yet: this one waits, and the
  // wait loop calls again once it has, with the newest screen then.
  if (!FlushOutput(p.output, true)) return;
  if (ScreenChangeCount == p.shownChangeCount) return;
  p.shownChangeCount = ScreenChangeCount;
  // One beep however many bells rang since the last update. (A reset of
  // the screen sets the count back to 0, which is no bell.)
  bool bell = BellCount > p.shownBellCount;
  p.shownBellCount = BellCount;
  // The frame is written straight into the output queue (empty here: the
  // terminal took the last frame), which the write takes it from.
  std::string& bytes = QueueEnd(p.output);
  if (!p.fullScreen) {
    bytes += p.caps.enterFullScreen;
    bytes += p.modes.on;
    if (p.caps.glyphs.usesAlternate) bytes += p.caps.enableAlternate;
  }
  p.fullScreen = true;
  if (!ScreenFits(p.size)) {
    if (bell) bytes += p.caps.ringBell;
    if (!p.noticeShown) AppendSizeNotice(p.caps, p.size, bytes);
    p.noticeShown = true;
    ForgetShown(p.shown);
  } else {
    AppendScreenFrame(p, bell, bytes);
  }
  SendQueued(p.output);
}

std::string TerminalResetBytes(const Presenter& p) {
  const Capabilities& caps = p.caps;
  std::string leaveAlternate = caps.glyphs.usesAlternate ? caps.leaveAlternate : std::string();
  return p.modes.off + caps.attributesOff + leaveAlternate + caps.showCursor + caps.leaveFullScreen;
}

void ResumeScreenOutput(Presenter& p) {
  // After SIGSTOP the screen is still full-screen, but a shell that took
  // the terminal meanwhile has set its own modes and drawn on it.
  EnterRawModes();
  // The shell may have turned the paste and mouse modes off as well.
  if (p.fullScreen) SendBytes(p.output, p.modes.on);
  p.started = true;
  AdoptTerminalSize(p);
  BringTerminalUpToDate(p);
}

void EndScreenOutput(Presenter& p, int64_t deadlineMs) {
  if (!p.started) return;
  p.started = false;
  // Nothing to leave when no frame was sent: the terminal is as it was.
  if (p.fullScreen) SendBytes(p.output, TerminalResetBytes(p));
  p.fullScreen = false;
  FlushOutputBy(p.output, deadlineMs);
}
