// SPDX-License-Identifier: MIT
#pragma once
// The presenter: all it knows of the terminal, in one object, and what it
// does with it. Each file of terminal/ takes the object as a parameter;
// only the entry points that the rest of the program (or a signal, or the
// exit chain) calls without one find the program's own presenter through
// TerminalPresenter().
#include <termios.h>

#include <cstdint>
#include <string>

#include "platform/keyboard.h"
#include "terminal/capabilities.h"
#include "terminal/expansions.h"
#include "terminal/frame_encoder.h"
#include "terminal/input_modes.h"
#include "terminal/keys.h"
#include "terminal/output.h"
#include "terminal/size.h"

struct Presenter {
  Capabilities caps;   // read at start, unchanged after
  EncoderCaches made;  // the strings of caps the frame encoder expanded so far
  TerminalOutput output;
  TerminalSize size;  // as the terminal last told it
  InputModes modes;
  KeyDecoder keys;
  // What the terminal shows once it has taken every byte sent, so that a
  // frame holds only what changed since.
  ShownTerminal shown;
  uint32_t shownChangeCount = 0;
  uint32_t shownBellCount = 0;
  // The model row (0-based) on the terminal's top row in the last frame: 1
  // while a 24-row terminal shows rows 2-25.
  int firstRowShown = 0;
  bool started = false;
  // Full-screen mode (the alternate screen) is entered by the first frame
  // after the start or a stop, in the same write as its cells.
  bool fullScreen = false;
  bool noticeShown = false;
  // Set once the terminal has gone away; nothing is written to it then.
  bool gone = false;
  // The modes and file status flags found at start, put back at the end.
  termios savedModes{};
  int savedFlags = 0;
  // The wait for keys: a key reached the queue; Ctrl-C was typed.
  bool keyArrived = false;
  bool ctrlBreakTyped = false;
};

// The program's one presenter.
Presenter& TerminalPresenter();

// ---- the screen (presenter.cpp) ------------------------------------

// Reads the terminal's capabilities (TERM), sets the modes to raw input
// without echo and opens the output; the first frame enters full-screen
// mode. False with a reason when the terminal cannot be driven. The
// colour depth is the terminal's unless ChosenColourDepth says none.
bool StartScreenOutput(Presenter& p, std::string& whyNot, bool noColourAsked = false);
// Sends what changed on the screen model since the last time (cells, the
// cursor, the bell), or the size notice while the terminal is too small;
// after a resize, everything again. Does nothing when nothing changed, and
// waits (for the wait loop to call it again) while the terminal has not
// taken the last frame: a frame it has not begun is overtaken by the
// newest screen.
void BringTerminalUpToDate(Presenter& p);
// Reads the terminal's size and has everything drawn again.
void AdoptTerminalSize(Presenter& p);
// Forgets what the terminal shows, so the next update sends every cell.
void ForgetShownScreen(Presenter& p);
// The bytes that leave full-screen mode: the input modes and attributes
// off, cursor visible, normal screen.
std::string TerminalResetBytes(const Presenter& p);
// Leaves full-screen mode, giving the terminal until deadlineMs to take
// what is still unsent and the reset bytes.
void EndScreenOutput(Presenter& p, int64_t deadlineMs);
// Sets the raw modes again after a stop and draws everything again,
// entering full-screen mode when it was left.
void ResumeScreenOutput(Presenter& p);

// ---- giving the terminal back (restore.cpp) -------------------------

// A stop (SIGTSTP): the terminal given back as at the end, the process
// stopped, and once continued, full-screen mode and the whole screen back.
void SuspendTerminal(Presenter& p);
// Going on after a stop from outside (SIGSTOP): the terminal modes and
// full-screen mode set again, the whole screen drawn again.
void ResumeTerminal(Presenter& p);
// Installs the exit chain's handler that leaves full-screen mode, sets the
// terminal modes and file status flags back (as p.savedModes and
// p.savedFlags hold them) and prints the final screen on the normal
// screen.
void GiveTerminalBackOnExit();
// Non-blocking mode left on the terminal by another program is off while
// the program runs (reads wait in poll() anyway, and nothing may spin on
// EAGAIN); the exit and a stop put the flags found back.
void ClearNonBlockingMode();

// ---- input (input.cpp, suspend.cpp) ---------------------------------

// The keyboard's backend; mouse reports are delivered only when
// p.modes.mouse.
InputBackend TerminalInputBackend(Presenter& p);
// Ctrl-Z, which arrives as a byte because the terminal's signal keys are
// off: sends SIGTSTP to the program's process group, as the terminal's
// suspend key would; the program then stops through SuspendTerminal.
void SuspendAsTheTerminalWould();
