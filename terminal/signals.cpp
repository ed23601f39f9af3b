// SPDX-License-Identifier: MIT
// Signals while the terminal is in full-screen mode, one table with each
// signal's road. The waits' signals only set flags (the wait loop ends the
// program through the exit chain, which gives the terminal back); the crash
// signals cannot wait for that and give the terminal back themselves; the
// ignored ones turn into errors of the call they interrupt.
#include "terminal/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/exit_codes.h"
#include "platform/file_services.h"
#include "terminal/waits.h"

volatile sig_atomic_t HangupSignalled = 0;
volatile sig_atomic_t ResizeSignalled = 0;
volatile sig_atomic_t EndingSignal = 0;
volatile sig_atomic_t SuspendSignalled = 0;
volatile sig_atomic_t ContinueSignalled = 0;

namespace {

// Copies made before any crash handler can run, read only by them. The
// reset bytes are as long as the terminal's strings make them, so they get
// a buffer of their own size; a copy made over it is made whole before the
// handler can see its length.
char* volatile crashResetBytes = nullptr;
volatile sig_atomic_t crashResetLength = 0;  // 0 once the exit chain gave it back
termios crashTermios{};
int crashOutputFd = -1;
int crashFlags = -1;

const SignalRow signalTable[] = {
    {SIGINT, SignalRoad::Wait},
    {SIGTERM, SignalRoad::Wait},
    {SIGHUP, SignalRoad::Wait},
    {SIGQUIT, SignalRoad::Wait},
    {SIGUSR1, SignalRoad::Wait},
    {SIGUSR2, SignalRoad::Wait},
    {SIGALRM, SignalRoad::Wait},
    {SIGVTALRM, SignalRoad::Wait},
    {SIGPROF, SignalRoad::Wait},
    {SIGIO, SignalRoad::Wait},  // nothing here asks for it, so it only ends the program
#ifdef SIGPWR
    {SIGPWR, SignalRoad::Wait},
#endif
    {SIGWINCH, SignalRoad::Resize},
    {SIGSEGV, SignalRoad::Crash},
    {SIGBUS, SignalRoad::Crash},
    {SIGFPE, SignalRoad::Crash},
    {SIGILL, SignalRoad::Crash},
    {SIGTRAP, SignalRoad::Crash},
    {SIGSYS, SignalRoad::Crash},
    {SIGABRT, SignalRoad::Crash},
    {SIGXCPU, SignalRoad::Crash},
#ifdef SIGSTKFLT
    {SIGSTKFLT, SignalRoad::Crash},
#endif
    // A write to a closed pipe or past the file-size limit fails with EPIPE
    // or EFBIG instead, which the save reports like a full disk.
    {SIGPIPE, SignalRoad::Ignore},
    {SIGXFSZ, SignalRoad::Ignore},
};

// What each signal of the table had before it was installed, so that the
// undo can put back a disposition the program was started with.
struct sigaction foundActions[std::size(signalTable)];
bool installed = false;
bool suspendHandled = false;
bool continueHandled = false;

void NoteSignal(int signalNumber) {
  // A hangup is told apart even after another signal came first: it may
  // mean the terminal is gone, which the end must not wait for.
  if (signalNumber == SIGHUP) HangupSignalled = 1;
  if (EndingSignal == 0) EndingSignal = signalNumber;
  WakeWaits();
}

void NoteResize(int /*signalNumber*/) {
  ResizeSignalled = 1;
  WakeWaits();
}

// A stop asked for (SIGTSTP) and going on after one (SIGCONT): neither ends
// the program, so neither is an EndingSignal.
void NoteStopOrContinue(int signalNumber) {
  if (signalNumber == SIGTSTP) SuspendSignalled = 1;
  if (signalNumber == SIGCONT) ContinueSignalled = 1;
  WakeWaits();
}

// Async-signal-safe only: write, tcsetattr, fcntl, unlink (in
// RemovePendingTempFiles), raise. SA_RESETHAND has put the default action
// back and SA_NODEFER lets the raise take effect at once.
void GiveBackAndDie(int signalNumber) {
  int savedErrno = errno;
  if (crashResetLength > 0) {
    // One try: a terminal that takes nothing now never holds up the end.
    ssize_t ignored = write(crashOutputFd, crashResetBytes, static_cast<size_t>(crashResetLength));
    (void)ignored;
    tcsetattr(STDIN_FILENO, TCSANOW, &crashTermios);
    if (crashFlags >= 0) fcntl(STDIN_FILENO, F_SETFL, crashFlags);
  }
  RemovePendingTempFiles();
  errno = savedErrno;
  raise(signalNumber);
}

bool IgnoredNow(int signalNumber) {
  struct sigaction current {};
  sigaction(signalNumber, nullptr, &current);
  return current.sa_handler == SIG_IGN;
}

void Install(int signalNumber, void (*handler)(int), int flags, struct sigaction* found) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signalNumber, &action, found);
}

// The handler a road installs, and its flags: none has SA_RESTART, so that
// a signal interrupts poll() and the wait loop sees it at once. A signal
// that was ignored when the program started (nohup, a shell's trap '')
// stays ignored, as whoever started it asked.
void InstallRow(const SignalRow& row, struct sigaction* found) {
  sigaction(row.signalNumber, nullptr, found);
  if (found->sa_handler == SIG_IGN && row.road != SignalRoad::Crash) return;
  switch (row.road) {
    case SignalRoad::Wait: Install(row.signalNumber, NoteSignal, 0, found); break;
    case SignalRoad::Resize: Install(row.signalNumber, NoteResize, 0, found); break;
    case SignalRoad::Ignore: Install(row.signalNumber, SIG_IGN, 0, found); break;
    case SignalRoad::Crash: break;  // InstallCrashSignals, once the reset bytes are known
  }
}

}  // namespace

const std::span<const SignalRow> SignalTable{signalTable};

void InstallWaitSignals() {
  OpenWakePipe();
  for (size_t i = 0; i < std::size(signalTable); ++i) InstallRow(signalTable[i], &foundActions[i]);
  installed = true;
  // An ignored SIGTSTP (a shell without job control) stays ignored, and so
  // does an ignored SIGCONT (a stop from outside then repaints nothing).
  continueHandled = !IgnoredNow(SIGCONT);
  if (continueHandled) Install(SIGCONT, NoteStopOrContinue, 0, nullptr);
  suspendHandled = !IgnoredNow(SIGTSTP);
  if (suspendHandled) Install(SIGTSTP, NoteStopOrContinue, 0, nullptr);
}

void StopAsSuspended() {
  Install(SIGTSTP, SIG_DFL, 0, nullptr);
  raise(SIGTSTP);
  // Here once continued (or at once, when the process group is orphaned
  // and the kernel drops the stop).
  Install(SIGTSTP, NoteStopOrContinue, 0, nullptr);
  ContinueSignalled = 0;
}

void RestoreDefaultSignals() {
  StopReadWaits();
  for (size_t i = 0; i < std::size(signalTable); ++i) {
    const SignalRow& row = signalTable[i];
    // The crash handlers stay: after the terminal is given back they still
    // remove the temporary files.
    if (row.road == SignalRoad::Crash) continue;
    // A disposition found at start (an ignored SIGPIPE, say) is put back;
    // a handler found there is not ours to keep.
    void (*found)(int) = installed ? foundActions[i].sa_handler : SIG_DFL;
    Install(row.signalNumber, found == SIG_IGN ? SIG_IGN : SIG_DFL, 0, nullptr);
  }
  if (continueHandled) Install(SIGCONT, SIG_DFL, 0, nullptr);
  if (suspendHandled) Install(SIGTSTP, SIG_DFL, 0, nullptr);
}

void InstallCrashSignals(const std::string& resetBytes, int outputFd, const termios& saved,
                         int savedFlags) {
  // Bytes with a count, written with write(2): no terminating NUL. Not
  // freed: a handler may be reading the old copy (the copy is made once a
  // run; tests make a few).
  crashResetLength = 0;
  char* copy = new char[resetBytes.size() + 1];  // NOLINT: read by a signal handler
  std::copy_n(resetBytes.data(), resetBytes.size(), copy);
  crashResetBytes = copy;
  crashResetLength = static_cast<sig_atomic_t>(resetBytes.size());
  crashTermios = saved;
  crashOutputFd = outputFd;
  crashFlags = savedFlags;
  for (const SignalRow& row : signalTable) {
    if (row.road == SignalRoad::Crash)
      Install(row.signalNumber, GiveBackAndDie, SA_RESETHAND | SA_NODEFER, nullptr);
  }
}

void NoteTerminalGivenBack() { crashResetLength = 0; }
