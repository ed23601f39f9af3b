// SPDX-License-Identifier: MIT
// The screen model on the terminal: each frame encoded from what the
// terminal shows to the model's screen (changed cells as code page 437
// glyphs in their looks, the cursor, the bell) and sent in one write.
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>

#include "platform/text_screen.h"
#include "terminal/frame_encoder.h"
#include "terminal/parts.h"
#include "terminal/screen_view.h"

namespace {

Capabilities caps;
bool started = false;
// Full-screen mode (the alternate screen) is entered by the first frame
// after the start or a stop, in the same write as its cells.
bool fullScreen = false;

// What the terminal shows once it has taken every byte sent, so that a
// frame holds only what changed since.
ShownTerminal shown;
uint32_t shownChangeCount = 0;
uint32_t shownBellCount = 0;
// The model row (0-based) on the terminal's top row in the last frame: 1
// while a 24-row terminal shows rows 2-25.
int firstRowShown = 0;
std::string frameBytes;  // kept, so that a frame allocates nothing
bool noticeShown = false;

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

}  // namespace

bool StartScreenOutput(std::string& whyNot, bool noColourAsked) {
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    whyNot = "the terminal type is not set (TERM)";
    return false;
  }
  if (!LoadCapabilities(type, caps, whyNot)) return false;
  caps.depth = ChosenColourDepth(caps.depth, noColourAsked, std::getenv("NO_COLOR"));
  // The glyphs go out in the locale's character set (LC_ALL, LC_CTYPE,
  // LANG), as the terminal was set up to show it.
  std::setlocale(LC_CTYPE, "");
  ChooseGlyphs(caps, nl_langinfo(CODESET));
  if (!OpenTerminalOutput() || !EnterRawModes()) {
    whyNot = "cannot set the terminal up";
    return false;
  }
  started = true;
  shownBellCount = BellCount;
  AdoptTerminalSize();
  return true;
}

const Capabilities& TerminalCapabilities() { return caps; }

void SetShownTerminalSize(int rows, int columns) {
  shown.rows = rows;
  shown.columns = columns;
}

void ForgetShownScreen() {
  ForgetShown(shown);
  noticeShown = false;
  shownChangeCount = ScreenChangeCount - 1;
}

void BringTerminalUpToDate() {
  if (!started || TerminalGone) return;
  if (ResizeSignalled != 0) {
    ResizeSignalled = 0;
    AdoptTerminalSize();
  }
  // The terminal has not taken the last frame yet: this one waits, and the
  // wait loop calls again once it has, with the newest screen then.
  if (!FlushOutput(true)) return;
  if (ScreenChangeCount == shownChangeCount) return;
  shownChangeCount = ScreenChangeCount;
  // One beep however many bells rang since the last update. (A reset of
  // the screen sets the count back to 0, which is no bell.)
  bool bell = BellCount > shownBellCount;
  shownBellCount = BellCount;
  frameBytes.clear();
  if (!fullScreen) {
    frameBytes += caps.enterFullScreen + InputModesOnBytes();
    if (caps.glyphs.usesAlternate) frameBytes += caps.enableAlternate;
  }
  fullScreen = true;
  if (!ScreenFitsTerminal()) {
    if (bell) frameBytes += caps.ringBell;
    if (!noticeShown) AppendSizeNotice(frameBytes);
    noticeShown = true;
    ForgetShown(shown);
  } else {
    RowsShown rows = RowsOnTerminal(shown.rows, CursorRow());
    firstRowShown = rows.first;
    Frame frame{ScreenCells + rows.first,
                CursorRow() - 1 - rows.first,
                CursorColumn() - 1,
                CursorVisible(),
                bell,
                rows.count};
    EncodeFrame(caps, frame, shown, frameBytes);
  }
  SendBytes(frameBytes);
}

int FirstScreenRowShown() { return firstRowShown; }

std::string TerminalResetBytes() {
  std::string leaveAlternate = caps.glyphs.usesAlternate ? caps.leaveAlternate : std::string();
  return InputModesOffBytes() + caps.attributesOff + leaveAlternate + caps.showCursor +
         caps.leaveFullScreen;
}

void ResumeScreenOutput() {
  // After SIGSTOP the screen is still full-screen, but a shell that took
  // the terminal meanwhile has set its own modes and drawn on it.
  EnterRawModes();
  // The shell may have turned the paste and mouse modes off as well.
  if (fullScreen) SendBytes(InputModesOnBytes());
  started = true;
  AdoptTerminalSize();
  BringTerminalUpToDate();
}

void EndScreenOutput(int64_t deadlineMs) {
  if (!started) return;
  started = false;
  // Nothing to leave when no frame was sent: the terminal is as it was.
  if (fullScreen) SendBytes(TerminalResetBytes());
  fullScreen = false;
  FlushOutputBy(deadlineMs);
}
