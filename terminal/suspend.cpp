// SPDX-License-Identifier: MIT
// Ctrl-Z as the suspend key of any terminal program.
#include <csignal>

#include "terminal/presenter.h"

void SuspendAsTheTerminalWould() {
  // To the whole process group, as the terminal sends it: a program that
  // started this one in the same job stops with it. This process takes the
  // road of any SIGTSTP (SuspendTerminal, from the wait loop); when SIGTSTP
  // is ignored (no job control) nothing stops.
  kill(0, SIGTSTP);
}
