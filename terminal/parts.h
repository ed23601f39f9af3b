// SPDX-License-Identifier: MIT
#pragma once
// The pieces of the terminal presenter, shared by its files
// (terminal/*.cpp). Only capabilities.cpp includes term.h; this header
// does not, so the pieces can be read without it.
#include <termios.h>

#include <csignal>
#include <cstdint>
#include <span>
#include <string>

#include "platform/keyboard.h"
#include "terminal/capabilities.h"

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
extern volatile sig_atomic_t HangupSignalled;
extern volatile sig_atomic_t ResizeSignalled;
extern volatile sig_atomic_t EndingSignal;
// SIGTSTP (a stop asked for) and SIGCONT (going on after a stop).
extern volatile sig_atomic_t SuspendSignalled;
extern volatile sig_atomic_t ContinueSignalled;

// Installs the handlers of the Wait and Resize rows without SA_RESTART, so
// that a signal interrupts poll() and the wait loop sees it at once, and
// ignores the Ignore rows; SIGTSTP and SIGCONT set their flags (SIGTSTP
// stays ignored when it was).
void InstallWaitSignals();
// Stops the process as SIGTSTP does by default; returns once continued.
void StopAsSuspended();
// Undoes InstallWaitSignals: each of its rows gets back the disposition
// found before (a handler found there becomes the default action);
// SIGCONT, and SIGTSTP unless it is ignored, get the default action too.
void RestoreDefaultSignals();

// Installs the crash handlers: they write resetBytes to outputFd (once,
// without waiting), set the terminal modes back to `saved`, the standard
// input's file status flags to `savedFlags`, remove pending temporary
// files and re-raise the signal with its default action. Only
// async-signal-safe calls run in them; the arguments are copied now.
void InstallCrashSignals(const std::string& resetBytes, int outputFd, const termios& saved,
                         int savedFlags);
// From now on a crash handler only removes the temporary files: the exit
// chain has given the terminal back already (leaving a normal screen that
// is not there would move the cursor back over the final screen).
void NoteTerminalGivenBack();

// ---- the one wait (waits.cpp) -------------------------------------

struct pollfd;
// Opens the pipe the handlers wake the waits through (InstallWaitSignals
// does, before it installs them).
void OpenWakePipe();
// Called by every handler of the waits' signals, after it set its flag;
// async-signal-safe.
void WakeWaits();
// poll() on fds (at most WaitedDescriptorsMost) that also ends when a
// signal of the waits has come since the last wait: ready is poll's count
// of fds ready (-1 on an error other than EINTR), signalled whether a
// signal ended the wait. The caller acts on the signals' flags after it.
constexpr size_t WaitedDescriptorsMost = 2;
struct Woken {
  int ready;
  bool signalled;
};
Woken WaitForEvents(pollfd* fds, size_t count, int timeoutMs);

// ---- output (output.cpp) ------------------------------------------

// Opens the terminal for the presenter's output.
bool OpenTerminalOutput();
int TerminalOutputFd();
// Puts bytes behind any the terminal has not taken yet and sends what it
// takes now.
void SendBytes(const std::string& bytes);
// True while the terminal has not taken all bytes sent.
bool OutputPending();
// Sends what the terminal takes now: true when nothing is left. A write
// interrupted by SIGINT, SIGTERM or SIGHUP returns at once (false) when
// yieldToSignals, so that the wait loop acts on the signal.
bool FlushOutput(bool yieldToSignals);
// Sends what is left, waiting in poll() until deadlineMs (monotonic) at
// the longest: true when all went out.
bool FlushOutputBy(int64_t deadlineMs);

// ---- the screen (presenter.cpp, size.cpp) ----------------

// Reads the terminal's capabilities (TERM), sets the modes to raw input
// without echo and opens the output; the first frame enters full-screen
// mode. False with a reason when the terminal cannot be driven. The
// colour depth is the terminal's unless ChosenColourDepth says none.
bool StartScreenOutput(std::string& whyNot, bool noColourAsked = false);
// Sends what changed on the screen model since the last time (cells, the
// cursor, the bell), or the size notice while the terminal is too small;
// after a resize, everything again. Does nothing when nothing changed, and
// waits (for the wait loop to call it again) while the terminal has not
// taken the last frame: a frame it has not begun is overtaken by the
// newest screen.
void BringTerminalUpToDate();
// False while the terminal is smaller than 80 x 24 (keys are dropped then).
bool ScreenFitsTerminal();
// Reads the terminal's size and has everything drawn again.
void AdoptTerminalSize();
// Tells the frame encoder the terminal's size.
void SetShownTerminalSize(int rows, int columns);
// Appends the notice shown while the terminal is too small.
void AppendSizeNotice(std::string& out);
// Forgets what the terminal shows, so the next update sends every cell.
void ForgetShownScreen();
const Capabilities& TerminalCapabilities();
// The 0-based row of the screen model on the terminal's top row, as the
// last frame showed it (1 while a 24-row terminal shows rows 2-25).
int FirstScreenRowShown();
// The bytes that leave full-screen mode: attributes off, cursor visible,
// normal screen.
std::string TerminalResetBytes();
// Leaves full-screen mode, giving the terminal until deadlineMs to take
// what is still unsent and the reset bytes.
void EndScreenOutput(int64_t deadlineMs);
// Sets the raw modes again after a stop and draws everything again,
// entering full-screen mode when it was left.
void ResumeScreenOutput();
// A stop (SIGTSTP): the terminal given back as at the end, the process
// stopped, and once continued, full-screen mode and the whole screen back.
void SuspendTerminal();
// Going on after a stop from outside (SIGSTOP): the terminal modes and
// full-screen mode set again, the whole screen drawn again.
void ResumeTerminal();
// Installs the exit chain's handler that leaves full-screen mode, sets the
// terminal modes and file status flags back and prints the final screen on
// the normal screen.
void GiveTerminalBackOnExit(const termios& saved, int savedFlags);
// Non-blocking mode left on the terminal by another program is off while
// the program runs (reads wait in poll() anyway, and nothing may spin on
// EAGAIN); the exit and a stop put the flags found back.
void ClearNonBlockingMode();

// ---- paste and mouse modes (input_modes.cpp) -----------------------

// Decides, from the terminal's capabilities, what to turn on: bracketed
// paste where the terminal has it, and, when mouseWanted, mouse reports in
// the SGR form (a terminal without that form sends the older one, which is
// dropped). The bytes go out with those that enter and leave full-screen
// mode.
void ChooseInputModes(const Capabilities& caps, bool mouseWanted);
bool MouseReportsOn();
const std::string& InputModesOnBytes();
const std::string& InputModesOffBytes();

// ---- a stop asked for at the keyboard (suspend.cpp) ----------------

// Ctrl-Z, which arrives as a byte because the terminal's signal keys are
// off: sends SIGTSTP to the program's process group, as the terminal's
// suspend key would; the program then stops through SuspendTerminal.
void SuspendAsTheTerminalWould();

// ---- input (input.cpp) --------------------------------------------

// The keyboard's backend; mouse reports are delivered only when
// MouseReportsOn.
InputBackend TerminalInputBackend();
// Set once the terminal has gone away; nothing is written to it then.
extern bool TerminalGone;
