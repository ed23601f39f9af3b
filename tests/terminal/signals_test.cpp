// SPDX-License-Identifier: MIT
// Each signal's road, in a child process of its own: a signal of the waits'
// road only sets the flag the wait loop ends the program by, and its exit
// code is 128 and its number (255 for SIGINT); a crash signal gives the
// terminal back, removes the temporaries and kills the process by itself;
// an ignored one turns into an error of the call; and the undo puts every
// signal back as it was found.
#include "terminal/signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/exit_codes.h"
#include "platform/file_temps.h"
#include "terminal/waits.h"

namespace {

struct Outcome {
  bool exited;
  int code;          // the exit code, or the signal that ended the child
  std::string sent;  // what the child wrote to its standard output
};

// Runs body in a child whose standard output is a pipe, without core dumps.
Outcome InChild(int (*body)(int signalNumber), int signalNumber) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {false, -1, ""};
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    _exit(body(signalNumber));
  }
  close(pipeEnds[1]);
  std::string sent;
  char buffer[256];
  ssize_t count = 0;
  while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0) sent.append(buffer, count);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) return {true, WEXITSTATUS(status), sent};
  return {false, WTERMSIG(status), sent};
}

const char Reset[] = "RESET";

// The waits' road: the flag is set, the process lives on; after the undo
// the same signal ends it by its default action.
int RaiseOnTheWaitsRoad(int signalNumber) {
  InstallWaitSignals();
  raise(signalNumber);
  if (EndingSignal != signalNumber) return 1;
  if (ResizeSignalled != 0) return 2;
  std::printf("%d\n", ExitCodeOfSignal(EndingSignal));
  std::fflush(stdout);
  RestoreDefaultSignals();
  raise(signalNumber);
  return 3;  // still alive
}

// Reset bytes longer than any fixed buffer would hold (a terminal's
// strings can be long): the crash handler sends them all.
const std::string LongReset = std::string(3000, 'r') + "END";

int RaiseOnTheCrashRoad(int signalNumber) {
  InstallWaitSignals();
  InstallCrashSignals(signalNumber == SIGSEGV ? LongReset : Reset, STDOUT_FILENO, termios{}, -1);
  char path[] = "/tmp/kytcfg-signals-XXXXXX";
  int descriptor = mkstemp(path);
  if (descriptor < 0) return 1;
  close(descriptor);
  RegisterPendingTemp(0, path);
  std::printf("%s\n", path);
  std::fflush(stdout);
  raise(signalNumber);
  return 2;  // still alive
}

// Ignored: the process lives on, and the call the signal would have ended
// fails with its error instead.
int RaiseAnIgnoredSignal(int signalNumber) {
  InstallWaitSignals();
  raise(signalNumber);
  if (EndingSignal != 0) return 1;
  int failure = 0;
  if (signalNumber == SIGPIPE) {
    int ends[2];
    if (pipe(ends) != 0) return 2;
    close(ends[0]);
    if (write(ends[1], "x", 1) < 0) failure = errno;
  } else {
    rlimit small{1024, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &small);
    char path[] = "/tmp/kytcfg-fsize-XXXXXX";
    int descriptor = mkstemp(path);
    unlink(path);
    std::string bytes(2048, 'x');
    if (write(descriptor, bytes.data(), 1024) != 1024) return 3;
    if (write(descriptor, bytes.data(), 1024) < 0) failure = errno;
  }
  std::printf("%d\n", failure);
  std::fflush(stdout);
  return 0;
}

int RaiseResize(int signalNumber) {
  InstallWaitSignals();
  raise(signalNumber);
  return ResizeSignalled == 1 && EndingSignal == 0 ? 0 : 1;
}

struct RoadCase {
  int signalNumber;
  SignalRoad road;
  int exitCode;  // for the waits' road
};

const RoadCase RoadCases[] = {
    {SIGINT, SignalRoad::Wait, 255},      {SIGTERM, SignalRoad::Wait, 143},
    {SIGHUP, SignalRoad::Wait, 129},      {SIGQUIT, SignalRoad::Wait, 131},
    {SIGUSR1, SignalRoad::Wait, 138},     {SIGUSR2, SignalRoad::Wait, 140},
    {SIGALRM, SignalRoad::Wait, 142},     {SIGVTALRM, SignalRoad::Wait, 154},
    {SIGPROF, SignalRoad::Wait, 155},     {SIGPWR, SignalRoad::Wait, 158},
    {SIGIO, SignalRoad::Wait, 157},       {SIGWINCH, SignalRoad::Resize, 0},
    {SIGSEGV, SignalRoad::Crash, 0},      {SIGBUS, SignalRoad::Crash, 0},
    {SIGFPE, SignalRoad::Crash, 0},       {SIGILL, SignalRoad::Crash, 0},
    {SIGTRAP, SignalRoad::Crash, 0},      {SIGSYS, SignalRoad::Crash, 0},
    {SIGABRT, SignalRoad::Crash, 0},      {SIGXCPU, SignalRoad::Crash, 0},
    {SIGSTKFLT, SignalRoad::Crash, 0},    {SIGPIPE, SignalRoad::Ignore, EPIPE},
    {SIGXFSZ, SignalRoad::Ignore, EFBIG},
};

TEST(SignalTable, EachSignalTakesItsRoad) {
  for (const RoadCase& c : RoadCases) {
    SCOPED_TRACE(testing::Message()
                 << "signal " << c.signalNumber << " (" << strsignal(c.signalNumber) << ")");
    auto row = std::ranges::find(SignalTable, c.signalNumber, &SignalRow::signalNumber);
    ASSERT_NE(row, SignalTable.end()) << "not in the table";
    EXPECT_EQ(row->road, c.road);
    if (c.road == SignalRoad::Wait) {
      Outcome outcome = InChild(RaiseOnTheWaitsRoad, c.signalNumber);
      EXPECT_EQ(outcome.sent, std::to_string(c.exitCode) + "\n");
      EXPECT_FALSE(outcome.exited) << "exit code " << outcome.code;
      EXPECT_EQ(outcome.code, c.signalNumber) << "the default action after the undo";
    } else if (c.road == SignalRoad::Crash) {
      Outcome outcome = InChild(RaiseOnTheCrashRoad, c.signalNumber);
      EXPECT_FALSE(outcome.exited) << "exit code " << outcome.code;
      EXPECT_EQ(outcome.code, c.signalNumber);
      ASSERT_GT(outcome.sent.size(), 1u);
      std::string path = outcome.sent.substr(0, outcome.sent.find('\n'));
      EXPECT_EQ(outcome.sent, path + "\n" + (c.signalNumber == SIGSEGV ? LongReset : Reset));
      EXPECT_NE(access(path.c_str(), F_OK), 0) << path << " left behind";
      unlink(path.c_str());
    } else if (c.road == SignalRoad::Ignore) {
      Outcome outcome = InChild(RaiseAnIgnoredSignal, c.signalNumber);
      EXPECT_TRUE(outcome.exited);
      EXPECT_EQ(outcome.code, 0);
      EXPECT_EQ(outcome.sent, std::to_string(c.exitCode) + "\n");
    } else {
      Outcome outcome = InChild(RaiseResize, c.signalNumber);
      EXPECT_TRUE(outcome.exited && outcome.code == 0);
    }
  }
}

// Every signal whose default action ends the process has a road; only
// SIGKILL and SIGSTOP, which cannot be caught, and those the system ignores
// or that stop the process (curses and the shell handle SIGTSTP) are left.
TEST(SignalTable, LeavesNoSignalThatWouldEndTheProgramUnhandled) {
  const int leftAlone[] = {SIGKILL, SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGCHLD, SIGURG};
  // The numbers from 32 on are the C library's own and the real-time ones.
  for (int n = 1; n < 32; ++n) {
    if (std::ranges::find(leftAlone, n) != std::end(leftAlone)) continue;
    SCOPED_TRACE(testing::Message() << "signal " << n << " (" << strsignal(n) << ")");
    EXPECT_NE(std::ranges::find(SignalTable, n, &SignalRow::signalNumber), SignalTable.end());
  }
  for (const RoadCase& c : RoadCases) {
    EXPECT_NE(std::ranges::find(SignalTable, c.signalNumber, &SignalRow::signalNumber),
              SignalTable.end());
  }
  EXPECT_EQ(SignalTable.size(), std::size(RoadCases));
}

// The exit codes --help lists for signals are those of the waits' road.
TEST(SignalTable, ListsTheExitCodeOfEverySignalOnTheWaitsRoad) {
  size_t waits = 0;
  for (const SignalRow& row : SignalTable) {
    if (row.road != SignalRoad::Wait) continue;
    ++waits;
    SCOPED_TRACE(testing::Message() << "signal " << row.signalNumber);
    EXPECT_NE(std::ranges::find(SignalExitCodes, row.signalNumber, &SignalExitCode::signalNumber),
              SignalExitCodes.end());
  }
  EXPECT_EQ(waits, SignalExitCodes.size());
}

// The undo puts back what it found: a signal ignored when the program
// started (nohup, a shell's SIGPIPE) stays ignored; a handler found there
// (curses') does not outlive it.
int UndoAfterFinding(int /*unused*/) {
  signal(SIGHUP, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  signal(SIGTERM, [](int) { _exit(7); });
  InstallWaitSignals();
  RestoreDefaultSignals();
  raise(SIGHUP);
  raise(SIGPIPE);
  std::printf("alive\n");
  std::fflush(stdout);
  raise(SIGTERM);
  return 3;
}

TEST(SignalTable, UndoPutsBackTheDispositionsFoundAtStart) {
  Outcome outcome = InChild(UndoAfterFinding, 0);
  EXPECT_EQ(outcome.sent, "alive\n");
  EXPECT_FALSE(outcome.exited) << "exit code " << outcome.code;
  EXPECT_EQ(outcome.code, SIGTERM);
}

}  // namespace

namespace {

// A signal ignored when the program started (nohup, a shell's trap '')
// stays ignored while it runs: it sets no flag, wakes no wait and ends
// nothing; the undo leaves it ignored. A crash signal gets its handler all
// the same: a fault ends the process whatever its disposition, and the
// handler is what gives the terminal back then.
int IgnoredAtStart(int signalNumber) {
  signal(signalNumber, SIG_IGN);
  InstallWaitSignals();
  struct sigaction during {};
  sigaction(signalNumber, nullptr, &during);
  if (during.sa_handler != SIG_IGN) return 1;
  raise(signalNumber);
  if (EndingSignal != 0 || HangupSignalled != 0 || ResizeSignalled != 0) return 2;
  if (SuspendSignalled != 0 || ContinueSignalled != 0) return 3;
  if (WaitForEvents(nullptr, 0, 0).signalled) return 4;
  RestoreDefaultSignals();
  struct sigaction after {};
  sigaction(signalNumber, nullptr, &after);
  return after.sa_handler == SIG_IGN ? 0 : 5;
}

int CrashIgnoredAtStart(int signalNumber) {
  signal(signalNumber, SIG_IGN);
  InstallWaitSignals();
  InstallCrashSignals(Reset, STDOUT_FILENO, termios{}, -1);
  raise(signalNumber);
  return 2;  // still alive
}

TEST(SignalTable, ASignalIgnoredAtStartStaysIgnored) {
  for (const SignalRow& row : SignalTable) {
    if (row.road != SignalRoad::Wait && row.road != SignalRoad::Resize) continue;
    SCOPED_TRACE(strsignal(row.signalNumber));
    Outcome outcome = InChild(IgnoredAtStart, row.signalNumber);
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.code, 0);
  }
  for (int stopOrGoOn : {SIGTSTP, SIGCONT}) {
    SCOPED_TRACE(strsignal(stopOrGoOn));
    Outcome outcome = InChild(IgnoredAtStart, stopOrGoOn);
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.code, 0);
  }
  Outcome crash = InChild(CrashIgnoredAtStart, SIGSEGV);
  EXPECT_FALSE(crash.exited);
  EXPECT_EQ(crash.code, SIGSEGV);
  EXPECT_EQ(crash.sent, Reset);
}

}  // namespace
