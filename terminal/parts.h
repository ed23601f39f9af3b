// SPDX-License-Identifier: MIT
#pragma once
// The pieces of the terminal presenter, shared by its files
// (terminal/*.cpp). Only those files include curses.h; this header
// does not, so the pieces can be read without it.
#include <termios.h>

#include <csignal>
#include <string>

#include "platform/keyboard.h"

// ---- signals (signals.cpp) ----------------------------------------

// Set by the handlers of SIGINT, SIGTERM, SIGHUP and SIGWINCH, which do
// nothing else; the wait loops act on them.
extern volatile sig_atomic_t InterruptSignalled;
extern volatile sig_atomic_t TerminateSignalled;
extern volatile sig_atomic_t HangupSignalled;
extern volatile sig_atomic_t ResizeSignalled;

// Installs the four flag handlers without SA_RESTART, so that a signal
// interrupts poll() and the wait loop sees it at once. Replaces the
// handlers curses installs (which would end the program past the exit
// chain).
void InstallWaitSignals();
// Puts SIGINT, SIGTERM, SIGHUP and (unless it is ignored) SIGTSTP back to
// their default action.
void RestoreDefaultSignals();

// Installs the crash handlers: they write resetBytes to the terminal, set
// the terminal modes back to `saved`, remove pending temporary files and
// re-raise the signal with its default action. Only async-signal-safe
// calls run in them; both arguments are copied now.
void InstallCrashSignals(const std::string& resetBytes, const termios& saved);
// From now on a crash handler only removes the temporary files: the exit
// chain has given the terminal back already (leaving a normal screen that
// is not there would move the cursor back over the final screen).
void NoteTerminalGivenBack();

// ---- the screen (presenter.cpp, size.cpp) ----------------

// Starts curses on the terminal; false with a reason when it cannot.
bool StartCurses(std::string& whyNot);
// Sends what changed on the screen model since the last time (cells, the
// cursor, the bell), or the size notice while the terminal is too small;
// after a resize, everything again. Does nothing when nothing changed.
void BringTerminalUpToDate();
// False while the terminal is smaller than 80 x 25 (keys are dropped then).
bool ScreenFitsTerminal();
// Reads the terminal's size, resizes curses and has everything drawn again.
void AdoptTerminalSize();
void DrawSizeNotice();
// Forgets what the terminal shows, so the next update sends every cell.
void ForgetShownScreen();
bool SixteenColoursShown();
// The bytes that leave full-screen mode: attributes off, cursor visible,
// normal screen; for the crash handlers, which cannot call curses.
std::string TerminalResetBytes();
// Leaves curses: normal screen, cursor visible, modes reset.
void EndCurses();
// Installs the exit chain's handler that leaves curses, sets the terminal
// modes back to `saved` and prints the final screen on the normal screen.
void GiveTerminalBackOnExit(const termios& saved);

// ---- input (input.cpp) --------------------------------------------

InputBackend TerminalInputBackend();
// Set once the terminal has gone away; nothing is written to it then.
extern bool TerminalGone;
