// SPDX-License-Identifier: MIT
#pragma once
// The pieces of the terminal presenter, shared by its files
// (terminal/*.cpp). Only those files include curses.h; this header
// does not, so the pieces can be read without it.
#include <termios.h>

#include <csignal>
#include <span>
#include <string>

#include "platform/keyboard.h"

// ---- signals (signals.cpp) ----------------------------------------

// Each signal that would end the program, and what it does instead:
// - Wait: a flag, which the wait loop acts on by ending the program
//   through the exit chain with the signal's code (ExitCodeOfSignal);
// - Resize: ResizeSignalled, the terminal's size is read again;
// - Crash: the terminal is given back at once, the temporary files are
//   removed and the signal is raised again with its default action;
// - Ignore: the call it would interrupt fails instead (EPIPE, EFBIG).
enum class SignalRoad { Wait, Resize, Crash, Ignore };
struct SignalRow {
  int signalNumber;
  SignalRoad road;
};
extern const std::span<const SignalRow> SignalTable;

// Set by the handlers of the waits' signals and of SIGWINCH, which do
// nothing else; the wait loops act on them. EndingSignal is the first
// signal of the waits' road that arrived (0: none).
extern volatile sig_atomic_t InterruptSignalled;
extern volatile sig_atomic_t TerminateSignalled;
extern volatile sig_atomic_t HangupSignalled;
extern volatile sig_atomic_t ResizeSignalled;
extern volatile sig_atomic_t EndingSignal;

// Installs the handlers of the Wait and Resize rows without SA_RESTART, so
// that a signal interrupts poll() and the wait loop sees it at once, and
// ignores the Ignore rows. Replaces the handlers curses installs (which
// would end the program past the exit chain).
void InstallWaitSignals();
// Undoes InstallWaitSignals: each of its rows gets back the disposition
// found before (a handler found there, curses', becomes the default
// action); SIGTSTP, unless it is ignored, gets the default action too.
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

// ---- paste and mouse modes (input_modes.cpp) -----------------------

// Decides, from the terminal's description, what to turn on: bracketed
// paste where the terminal has it, and, when mouseWanted, mouse reports in
// the SGR form (a terminal without that form sends the older one, which is
// dropped). Call once curses has read the description.
void ChooseInputModes(bool mouseWanted);
bool MouseReportsOn();
// Written straight to the terminal, past curses, which knows nothing of them.
void TurnInputModesOn();
void TurnInputModesOff();
// The bytes that turn them off, for the crash handlers' reset bytes.
std::string InputModesOffBytes();

// ---- a stop asked for at the keyboard (suspend.cpp) ----------------

// Ctrl-Z, which arrives as a byte because the terminal's signal keys are
// off: stops the program's process group as the terminal's suspend key
// would. The paste and mouse modes are off while it is stopped; the
// terminal modes and the screen come back through the SIGTSTP handler that
// curses installed (it gives the terminal back, stops, and on going on
// sets its modes and draws the whole screen again).
void SuspendAsTheTerminalWould();

// ---- input (input.cpp) --------------------------------------------

// The keyboard's backend; mouse reports are delivered only when
// MouseReportsOn.
InputBackend TerminalInputBackend();
// Set once the terminal has gone away; nothing is written to it then.
extern bool TerminalGone;
