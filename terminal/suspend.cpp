// SPDX-License-Identifier: MIT
// Ctrl-Z as the suspend key of any terminal program.
#include <csignal>

#include "terminal/parts.h"

void SuspendAsTheTerminalWould() {
  TurnInputModesOff();
  // To the whole process group, as the terminal sends it: a program that
  // started this one in the same job stops with it. kill returns once the
  // signal's handler has run, so here the program has gone on again; when
  // SIGTSTP is ignored (no job control) nothing stops.
  kill(0, SIGTSTP);
  TurnInputModesOn();
  ForgetShownScreen();
}
