// SPDX-License-Identifier: MIT
// Giving the terminal back on every road out: the exit chain's handler for
// the normal ones (the crash handlers have the reset bytes of their own).
#include <fcntl.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/program_end.h"
#include "terminal/final_screen.h"
#include "terminal/presenter.h"
#include "terminal/signals.h"

namespace {

// A terminal that stopped taking bytes gets this long to take the rest of
// the last frame, the reset and the final screen; the program ends on time
// whether it took them or not.
constexpr int64_t RestoreTimeMs = 1000;

void SetFoundModesBack(const Presenter& p) {
  // Not TCSADRAIN: that would wait for a stalled terminal for ever. The
  // bytes written so far have had their output processing already.
  tcsetattr(STDIN_FILENO, TCSANOW, &p.savedModes);
  if (p.savedFlags >= 0) fcntl(STDIN_FILENO, F_SETFL, p.savedFlags);
}

// Runs once, on the exit chain, after the handlers installed later (the
// Console's exit step among them) have had their say on the screen.
void GiveTerminalBack() {
  Presenter& p = TerminalPresenter();
  // After a hangup every step is tried once, without waiting: a terminal
  // still there (SIGHUP sent from outside) is given back all the same.
  int64_t deadline = MonotonicMs() + (p.gone ? 0 : RestoreTimeMs);
  EndScreenOutput(p, deadline);
  SetFoundModesBack(p);
  NoteTerminalGivenBack();
  RestoreDefaultSignals();
  // The last words stay readable on the normal screen, the prompt below.
  SendBytes(p.output, FinalScreenText(p.caps, p.made));
  FlushOutputBy(p.output, deadline);
}

}  // namespace

void SuspendTerminal(Presenter& p) {
  EndScreenOutput(p, MonotonicMs() + RestoreTimeMs);
  SetFoundModesBack(p);
  StopAsSuspended();
  ResumeTerminal(p);
}

void ResumeTerminal(Presenter& p) {
  // The stop gave the terminal its own file status flags back.
  ClearNonBlockingMode();
  ResumeScreenOutput(p);
}

void ClearNonBlockingMode() {
  int flags = fcntl(STDIN_FILENO, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK) != 0) fcntl(STDIN_FILENO, F_SETFL, flags & ~O_NONBLOCK);
}

void GiveTerminalBackOnExit() { PushExitHandler(GiveTerminalBack); }
