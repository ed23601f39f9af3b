// SPDX-License-Identifier: MIT
// Setting the terminal up, each step's undo installed right after it.
#include <fcntl.h>
#include <unistd.h>

#include "terminal/presenter.h"
#include "terminal/signals.h"
#include "terminal/terminal.h"

bool StartTerminal(std::string& whyNot, const TerminalWishes& wishes) {
  Presenter& p = TerminalPresenter();
  termios saved{};
  if (isatty(STDIN_FILENO) == 0 || tcgetattr(STDIN_FILENO, &saved) != 0) {
    whyNot = "needs a terminal: standard input is not one";
    return false;
  }
  if (isatty(STDOUT_FILENO) == 0) {
    whyNot = "needs a terminal: standard output is not one";
    return false;
  }
  int savedFlags = fcntl(STDIN_FILENO, F_GETFL);
  if (!StartScreenOutput(p, whyNot, wishes.noColour)) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return false;
  }
  // Non-blocking mode left on the terminal by another program is off for
  // the run (reads wait in poll() anyway) and comes back at the end.
  ClearNonBlockingMode();
  // Before the reset bytes are copied for the crash handlers, which turn
  // the modes off as well.
  p.modes = ChooseInputModes(p.caps, wishes.mouse);
  InstallWaitSignals();
  InstallCrashSignals(TerminalResetBytes(p), p.output.fd, saved, savedFlags);
  p.savedModes = saved;
  p.savedFlags = savedFlags;
  GiveTerminalBackOnExit();
  UseInputBackend(TerminalInputBackend(p));
  return true;
}
