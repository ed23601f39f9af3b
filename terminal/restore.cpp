// SPDX-License-Identifier: MIT
// Giving the terminal back on every road out: the exit chain's handler for
// the normal ones (the crash handlers have the reset bytes of their own).
#include <fcntl.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/program_end.h"
#include "terminal/final_screen.h"
#include "terminal/parts.h"

namespace {

// A terminal that stopped taking bytes gets this long to take the rest of
// the last frame, the reset and the final screen; the program ends on time
// whether it took them or not.
constexpr int64_t RestoreTimeMs = 1000;

termios savedModes{};
int savedFlags = 0;

// Runs once, on the exit chain, after the handlers installed later (the
// Console's exit step among them) have had their say on the screen.
void GiveTerminalBack() {
  // After a hangup every step is tried once, without waiting: a terminal
  // still there (SIGHUP sent from outside) is given back all the same.
  int64_t deadline = MonotonicMs() + (TerminalGone ? 0 : RestoreTimeMs);
  EndScreenOutput(deadline);
  // Not TCSADRAIN: that would wait for a stalled terminal for ever. The
  // bytes written so far have had their output processing already.
  tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
  if (savedFlags >= 0) fcntl(STDIN_FILENO, F_SETFL, savedFlags);
  NoteTerminalGivenBack();
  RestoreDefaultSignals();
  // The last words stay readable on the normal screen, the prompt below.
  SendBytes(FinalScreenText(TerminalCapabilities()));
  FlushOutputBy(deadline);
}

}  // namespace

void SuspendTerminal() {
  EndScreenOutput(MonotonicMs() + RestoreTimeMs);
  tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
  if (savedFlags >= 0) fcntl(STDIN_FILENO, F_SETFL, savedFlags);
  StopAsSuspended();
  ResumeTerminal();
}

void ResumeTerminal() {
  // The stop gave the terminal its own file status flags back.
  ClearNonBlockingMode();
  ResumeScreenOutput();
}

void ClearNonBlockingMode() {
  int flags = fcntl(STDIN_FILENO, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) != 0) fcntl(STDIN_FILENO, F_SETFL, flags & ~O_NONBLOCK);
}

void GiveTerminalBackOnExit(const termios& saved, int flags) {
  savedModes = saved;
  savedFlags = flags;
  PushExitHandler(GiveTerminalBack);
}
