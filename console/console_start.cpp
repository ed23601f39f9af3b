// SPDX-License-Identifier: MIT
#include "console/console_start.h"

#include "console/pipe_output.h"
#include "console/watchdog.h"
#include "platform/program_end.h"

void InitConsole() {
  PushExitHandler(ConsoleExitStep);

  ResetWatchdog();
  SavedCursorShape[0] = 0;
  SavedCursorShape[1] = 0;
}

// The Console's place on the exit chain. The chain pops it before the call,
// which leaves it nothing to hand on and nothing else to undo.
void ConsoleExitStep() {}
