// SPDX-License-Identifier: MIT
// The screen model on the terminal: each frame encoded from what the
// terminal shows to the model's screen (changed cells as code page 437
// glyphs in their looks, the cursor, the bell) and sent in one write.
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/text_screen.h"
#include "terminal/frame_encoder.h"
#include "terminal/parts.h"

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
std::string frameBytes;  // kept, so that a frame allocates nothing
bool noticeShown = false;

// Raw input (Ctrl-C, Ctrl-S, Ctrl-Z arrive as keys; Ctrl-C is read as
// Ctrl-Break), no echo, CR and LF passed as they come both ways (a line
// feed only moves down).
bool EnterRawModes() {
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return false;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR);
  modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return tcsetattr(STDIN_FILENO, TCSANOW, &modes) == 0;
}

}  // namespace

bool StartScreenOutput(std::string& whyNot) {
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    whyNot = "the terminal type is not set (TERM)";
    return false;
  }
  if (!LoadCapabilities(type, caps, whyNot)) return false;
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
  if (!fullScreen) frameBytes += caps.enterFullScreen + InputModesOnBytes();
  fullScreen = true;
  if (!ScreenFitsTerminal()) {
    if (bell) frameBytes += caps.ringBell;
    if (!noticeShown) AppendSizeNotice(frameBytes);
    noticeShown = true;
    ForgetShown(shown);
  } else {
    Frame frame{ScreenCells, CursorRow() - 1, CursorColumn() - 1, CursorVisible(), bell};
    EncodeFrame(caps, frame, shown, frameBytes);
  }
  SendBytes(frameBytes);
}

std::string TerminalResetBytes() {
  return InputModesOffBytes() + caps.attributesOff + caps.showCursor + caps.leaveFullScreen;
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
