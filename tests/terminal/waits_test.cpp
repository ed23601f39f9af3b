// SPDX-License-Identifier: MIT
// The one wait cannot miss a signal: a signal that lands after the wait
// loop looked at its flags and before the wait began (here: raised just
// before it) ends the wait at once, as one during the wait does; a wait
// after that one sleeps again, so a signal never makes the loop spin.
// Each case runs in a child of its own, whose handlers are the program's.
#include "terminal/waits.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "terminal/signals.h"
#include "tests/terminal/signal_sender.h"

namespace {

// Long beside anything a wait that is woken takes, and bounded: a wait
// that missed its signal fails the case by timing out.
constexpr int LongWaitMs = 3000;

// Runs body in a child; its exit code (0: held), or 100 + a signal that
// killed it.
int InChild(int (*body)(int), int signalNumber) {
  pid_t child = fork();
  if (child == 0) _exit(body(signalNumber));
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// The signal lands between the look at the flags and the wait.
int SignalBeforeTheWait(int signalNumber) {
  InstallWaitSignals();
  raise(signalNumber);
  Woken woken = WaitForEvents(nullptr, 0, LongWaitMs);
  if (!woken.signalled) return 1;
  if (woken.ready != 0) return 2;
  // The wake is used up: the next wait sleeps its time out.
  Woken again = WaitForEvents(nullptr, 0, 0);
  return again.signalled ? 3 : 0;
}

// The signal lands while the wait sleeps, sent by another process.
int SignalDuringTheWait(int signalNumber) {
  InstallWaitSignals();
  pid_t sender = SendSignalSoon(signalNumber);
  Woken woken = WaitForEvents(nullptr, 0, LongWaitMs);
  waitpid(sender, nullptr, 0);
  return woken.signalled ? 0 : 1;
}

// Each road of the waits' signals, and the stop and the going on.
const int WakingSignals[] = {SIGWINCH, SIGTERM, SIGHUP, SIGINT, SIGUSR1, SIGCONT, SIGTSTP};

TEST(OneWait, ASignalJustBeforeTheWaitEndsItAtOnce) {
  for (int signalNumber : WakingSignals) {
    EXPECT_EQ(InChild(SignalBeforeTheWait, signalNumber), 0) << strsignal(signalNumber);
  }
}

TEST(OneWait, ASignalDuringTheWaitEndsIt) {
  for (int signalNumber : WakingSignals) {
    EXPECT_EQ(InChild(SignalDuringTheWait, signalNumber), 0) << strsignal(signalNumber);
  }
}

// A storm that fills the pipe neither blocks a handler nor leaves the
// next waits awake: one wait takes it all in.
int StormBeforeTheWait(int signalNumber) {
  InstallWaitSignals();
  for (int i = 0; i < 100'000; ++i) raise(signalNumber);
  if (!WaitForEvents(nullptr, 0, LongWaitMs).signalled) return 1;
  return WaitForEvents(nullptr, 0, 0).signalled ? 2 : 0;
}

TEST(OneWait, AStormOfSignalsIsOneWake) { EXPECT_EQ(InChild(StormBeforeTheWait, SIGWINCH), 0); }

// The descriptors the caller waits on are reported as poll() reports
// them, beside the signal.
int InputAndSignal(int signalNumber) {
  InstallWaitSignals();
  int ends[2];
  if (pipe(ends) != 0) return 1;
  pollfd fds[2] = {{ends[0], POLLIN, 0}, {-1, POLLOUT, 0}};
  Woken quiet = WaitForEvents(fds, 2, 0);
  if (quiet.ready != 0 || quiet.signalled) return 2;
  if (write(ends[1], "k", 1) != 1) return 3;
  raise(signalNumber);
  Woken woken = WaitForEvents(fds, 2, LongWaitMs);
  if (woken.ready != 1 || !woken.signalled) return 4;
  return (fds[0].revents & POLLIN) != 0 && fds[1].revents == 0 ? 0 : 5;
}

TEST(OneWait, ReportsTheCallersDescriptorsBesideTheSignal) {
  EXPECT_EQ(InChild(InputAndSignal, SIGWINCH), 0);
}

}  // namespace
