// SPDX-License-Identifier: MIT
// Signals while the terminal is in full-screen mode. The wait signals only
// set flags (the wait loop ends the program through the exit chain); the
// crash signals cannot wait for that and give the terminal back themselves.
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_services.h"
#include "terminal/parts.h"

volatile sig_atomic_t InterruptSignalled = 0;
volatile sig_atomic_t TerminateSignalled = 0;
volatile sig_atomic_t HangupSignalled = 0;
volatile sig_atomic_t ResizeSignalled = 0;

namespace {

// Copies made before any crash handler can run, read only by them.
char crashResetBytes[256];
volatile sig_atomic_t crashResetLength = 0;  // 0 once the exit chain gave it back
termios crashTermios{};

void NoteSignal(int signalNumber) {
  switch (signalNumber) {
    case SIGINT: InterruptSignalled = 1; break;
    case SIGTERM: TerminateSignalled = 1; break;
    case SIGHUP: HangupSignalled = 1; break;
    case SIGWINCH: ResizeSignalled = 1; break;
    default: break;
  }
}

// Async-signal-safe only: write, tcsetattr, unlink (in
// RemovePendingTempFiles), raise. SA_RESETHAND has put the default action
// back and SA_NODEFER lets the raise take effect at once.
void GiveBackAndDie(int signalNumber) {
  int savedErrno = errno;
  if (crashResetLength > 0) {
    ssize_t ignored = write(STDOUT_FILENO, crashResetBytes, static_cast<size_t>(crashResetLength));
    (void)ignored;
    tcsetattr(STDIN_FILENO, TCSANOW, &crashTermios);
  }
  RemovePendingTempFiles();
  errno = savedErrno;
  raise(signalNumber);
}

void Install(int signalNumber, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signalNumber, &action, nullptr);
}

const int WaitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH};
const int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT};

}  // namespace

void InstallWaitSignals() {
  for (int signalNumber : WaitSignals) Install(signalNumber, NoteSignal, 0);
}

void RestoreDefaultSignals() {
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) Install(signalNumber, SIG_DFL, 0);
  // Curses handles SIGTSTP itself when it found the default there; an
  // ignored SIGTSTP (a shell without job control) stays ignored.
  struct sigaction current {};
  sigaction(SIGTSTP, nullptr, &current);
  if (current.sa_handler != SIG_IGN) Install(SIGTSTP, SIG_DFL, 0);
}

void InstallCrashSignals(const std::string& resetBytes, const termios& saved) {
  size_t length =
      resetBytes.size() < sizeof crashResetBytes ? resetBytes.size() : sizeof crashResetBytes;
  // Bytes with a count, written with write(2): no terminating NUL.
  std::copy_n(resetBytes.data(), length, crashResetBytes);
  crashResetLength = static_cast<sig_atomic_t>(length);
  crashTermios = saved;
  for (int signalNumber : CrashSignals)
    Install(signalNumber, GiveBackAndDie, SA_RESETHAND | SA_NODEFER);
}

void NoteTerminalGivenBack() { crashResetLength = 0; }
