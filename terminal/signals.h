// SPDX-License-Identifier: MIT
#pragma once
// Signals while the terminal is in full-screen mode, one table with each
// signal's road (signals.cpp).
#include <termios.h>

#include <csignal>
#include <span>
#include <string>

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
