#include "console/console_start.h"

#include "console/pipe_output.h"
#include "console/watchdog.h"
#include "platform/program_end.h"

namespace {

ExitHandler exitProcBeforeConsole = nullptr;

}  // namespace

void InitConsole() {
  exitProcBeforeConsole = ExitProc;
  ExitProc = ConsoleExitStep;

  ResetWatchdog();
  SavedCursorShape[0] = 0;
  SavedCursorShape[1] = 0;
}

// Hands the exit chain on to the handler that was current before the Console.
void ConsoleExitStep() { ExitProc = exitProcBeforeConsole; }
