// SPDX-License-Identifier: MIT
// Giving the terminal back on every road out: the exit chain's handler for
// the normal ones, a string of reset bytes for the crash handlers.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/program_end.h"
#include "terminal/final_screen.h"
#include "terminal/parts.h"

namespace {

termios savedModes{};

// A terminfo string without its padding ("$<5>"), which only tputs can
// honour; the terminals of today need none.
std::string WithoutPadding(const char* capability) {
  const char* text = tigetstr(capability);
  std::string out;
  // tigetstr's answer for a name that is not a string capability is -1.
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return out;  // NOLINT
  for (const char* p = text; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

void WriteAll(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += static_cast<size_t>(written);
  }
}

// Runs once, on the exit chain, after the handlers pushed later (the
// Console's exit step among them) have had their say on the screen.
void GiveTerminalBack() {
  TurnInputModesOff();
  EndCurses();
  if (!TerminalGone) tcsetattr(STDIN_FILENO, TCSADRAIN, &savedModes);
  NoteTerminalGivenBack();
  RestoreDefaultSignals();
  // The last words stay readable on the normal screen, the prompt below.
  if (!TerminalGone) WriteAll(FinalScreenText(SixteenColoursShown()));
}

}  // namespace

std::string TerminalResetBytes() {
  return InputModesOffBytes() + WithoutPadding("sgr0") + WithoutPadding("cnorm") +
         WithoutPadding("rmcup");
}

void GiveTerminalBackOnExit(const termios& saved) {
  savedModes = saved;
  PushExitHandler(GiveTerminalBack);
}
