// SPDX-License-Identifier: MIT
// Setting the terminal up, each step's undo installed right after it.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>

#include "terminal/parts.h"
#include "terminal/terminal.h"

namespace {

// Glyphs go out as UTF-8, which curses writes only in a UTF-8 locale. Only
// the character type is set, so nothing else (numbers, messages) changes.
void UseUtf8Characters() {
  for (const char* name : {"", "C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, name) != nullptr &&
        std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) {
      return;
    }
  }
}

}  // namespace

bool StartTerminal(std::string& whyNot, bool mouseWanted) {
  termios saved{};
  if (isatty(STDIN_FILENO) == 0 || tcgetattr(STDIN_FILENO, &saved) != 0) {
    whyNot = "needs a terminal: standard input is not one";
    return false;
  }
  if (isatty(STDOUT_FILENO) == 0) {
    whyNot = "needs a terminal: standard output is not one";
    return false;
  }
  UseUtf8Characters();
  if (!StartCurses(whyNot)) return false;
  ChooseInputModes(mouseWanted);
  // Curses has installed handlers of its own that end the program past the
  // exit chain; ours replace them now.
  InstallWaitSignals();
  InstallCrashSignals(TerminalResetBytes(), saved);
  GiveTerminalBackOnExit(saved);
  UseInputBackend(TerminalInputBackend());
  TurnInputModesOn();  // its undo is in the exit chain's handler and the reset bytes
  return true;
}
