// SPDX-License-Identifier: MIT
// The wait for a key sleeps in read() and still cannot miss a signal: one
// raised just before the wait, one sent while it sleeps and one sent at any
// moment of a storm of waits each end their wait; bytes, the end of input
// and the nap's end are told apart; a nap whose timer ran out while nobody
// read is over at once, not slept for ever. Each case runs in a child of
// its own, whose handlers are the program's and whose standard input is a
// pipe the case writes to.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "platform/clock.h"
#include "terminal/signals.h"
#include "terminal/waits.h"
#include "tests/terminal/signal_sender.h"

// The wait's last look at the clock comes after its last look at the
// flags and just before the read: a case can have its signal land there.
namespace {
volatile sig_atomic_t signalInClockRead = 0;
}  // namespace

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): the C library's own
extern "C" int clock_gettime(clockid_t clock, timespec* now) noexcept {
  int signalNumber = signalInClockRead;
  if (signalNumber != 0 && clock == CLOCK_BOOTTIME) {
    signalInClockRead = 0;
    raise(signalNumber);
  }
  return static_cast<int>(syscall(SYS_clock_gettime, clock, now));
}

namespace {

// Long beside anything a wait that is woken takes, and bounded: a wait
// that missed its signal fails the case when its nap runs out.
constexpr int64_t LongNapMs = 3000;

int typing = -1;  // the write end of the child's standard input

// Runs body in a child with a pipe for its standard input and the waits'
// handlers; its exit code (0: held), or 100 + a signal that killed it.
int InChild(int (*body)(int), int signalNumber) {
  pid_t child = fork();
  if (child == 0) {
    int ends[2];
    if (pipe(ends) != 0 || dup2(ends[0], STDIN_FILENO) < 0) _exit(90);
    typing = ends[1];
    InstallWaitSignals();
    if (!ReadWaitsUsable()) _exit(91);
    _exit(body(signalNumber));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

uint8_t bytes[16];

ReadEnd Wait(int64_t napMs) {
  return ReadOrWake(bytes, sizeof bytes, ElapsedClockMs() + napMs).end;
}

int SignalBeforeTheWait(int signalNumber) {
  raise(signalNumber);
  if (Wait(LongNapMs) != ReadEnd::Signalled) return 1;
  // The wake is used up: the next wait naps its time out.
  return Wait(20) == ReadEnd::NapOver ? 0 : 2;
}

int SignalDuringTheWait(int signalNumber) {
  pid_t sender = SendSignalSoon(signalNumber);
  ReadEnd end = Wait(LongNapMs);
  waitpid(sender, nullptr, 0);
  return end == ReadEnd::Signalled ? 0 : 1;
}

// The signal lands after the last look at the flags, before the read.
int SignalJustBeforeTheRead(int signalNumber) {
  int64_t deadline = ElapsedClockMs() + LongNapMs;
  signalInClockRead = signalNumber;
  ReadEnd end = ReadOrWake(bytes, sizeof bytes, deadline).end;
  if (signalInClockRead != 0) return 1;  // the wait looked at no clock
  if (end != ReadEnd::Signalled) return 2;
  // At once, not when the nap's own timer interrupted the read.
  return ElapsedClockMs() < deadline ? 0 : 3;
}

// Each road of the waits' signals, and the stop and the going on.
const int WakingSignals[] = {SIGWINCH, SIGTERM, SIGHUP, SIGINT, SIGUSR1, SIGCONT, SIGTSTP};

struct Landing {
  const char* when;
  int (*body)(int);
};
const Landing Landings[] = {
    {"before the wait", SignalBeforeTheWait},
    {"after the last look at the flags", SignalJustBeforeTheRead},
    {"during the wait", SignalDuringTheWait},
};

TEST(ReadWait, ASignalEndsTheWaitWhereverItLands) {
  for (const Landing& landing : Landings) {
    for (int signalNumber : WakingSignals) {
      EXPECT_EQ(InChild(landing.body, signalNumber), 0)
          << landing.when << ": " << strsignal(signalNumber);
    }
  }
}

// A sender and the waits take turns: each signal goes after a pause of its
// own, so that over the rounds signals land at every moment of a wait's
// start, the last look at the flags and the read among them. A signal that
// slipped past would leave its wait asleep until the nap ran out.
constexpr int StormRounds = 400;

int SignalsAtEveryMoment(int signalNumber) {
  int turns[2];
  if (pipe(turns) != 0) return 1;
  pid_t waiting = getpid();
  pid_t sender = fork();
  if (sender == 0) {
    char turn = 0;
    for (int round = 0; round < StormRounds; ++round) {
      if (read(turns[0], &turn, 1) != 1) _exit(0);
      usleep(static_cast<useconds_t>(round % 40 * 3));
      kill(waiting, signalNumber);
    }
    _exit(0);
  }
  int failed = 0;
  for (int round = 0; round < StormRounds && failed == 0; ++round) {
    if (write(turns[1], "t", 1) != 1) failed = 2;
    int64_t deadline = ElapsedClockMs() + LongNapMs;
    if (ReadOrWake(bytes, sizeof bytes, deadline).end != ReadEnd::Signalled) failed = 3;
    if (ElapsedClockMs() >= deadline) failed = 4;
  }
  close(turns[1]);
  waitpid(sender, nullptr, 0);
  return failed;
}

TEST(ReadWait, NoSignalOfAStormSlipsPastAWait) {
  EXPECT_EQ(InChild(SignalsAtEveryMoment, SIGWINCH), 0);
}

// Bytes typed are read and reported as such, beside a signal that came
// with them or not; the end of input is told from a signal.
int BytesThenTheEnd(int signalNumber) {
  if (write(typing, "k", 1) != 1) return 1;
  ReadWoken woken = ReadOrWake(bytes, sizeof bytes, ElapsedClockMs() + LongNapMs);
  if (woken.end != ReadEnd::Bytes || woken.count != 1 || bytes[0] != 'k') return 2;
  raise(signalNumber);
  if (Wait(LongNapMs) != ReadEnd::Signalled) return 3;
  if (write(typing, "ab", 2) != 2) return 4;
  woken = ReadOrWake(bytes, sizeof bytes, ElapsedClockMs() + LongNapMs);
  if (woken.end != ReadEnd::Bytes || woken.count != 2) return 5;
  close(typing);
  return Wait(LongNapMs) == ReadEnd::Gone ? 0 : 6;
}

TEST(ReadWait, TellsBytesASignalAndTheEndOfInputApart) {
  EXPECT_EQ(InChild(BytesThenTheEnd, SIGWINCH), 0);
}

// The timer of a nap runs out while bytes are being taken in, outside any
// read: the next wait for the same deadline is over at once.
int NapRanOutBetweenReads(int /*signalNumber*/) {
  int64_t deadline = ElapsedClockMs() + 30;
  if (write(typing, "k", 1) != 1) return 1;
  if (ReadOrWake(bytes, sizeof bytes, deadline).end != ReadEnd::Bytes) return 2;
  usleep(80'000);
  // Bounded even if the wait went to sleep: the alarm's handler ends it.
  alarm(3);
  ReadEnd end = ReadOrWake(bytes, sizeof bytes, deadline).end;
  alarm(0);
  if (end != ReadEnd::NapOver) return 3;
  // A later deadline is slept to, and ends the wait on its own.
  return Wait(30) == ReadEnd::NapOver ? 0 : 4;
}

TEST(ReadWait, ANapThatRanOutBetweenReadsIsOverAtOnce) {
  EXPECT_EQ(InChild(NapRanOutBetweenReads, 0), 0);
}

// A terminal someone set non-blocking cannot be slept on in read(): the
// wait says so, and poll() takes over, rather than the loop spinning.
int NonBlockingInput(int /*signalNumber*/) {
  int flags = fcntl(STDIN_FILENO, F_GETFL);
  if (fcntl(STDIN_FILENO, F_SETFL, flags | O_NONBLOCK) != 0) return 1;
  return Wait(LongNapMs) == ReadEnd::Unusable ? 0 : 2;
}

TEST(ReadWait, ANonBlockingTerminalLeavesTheWaitToPoll) {
  EXPECT_EQ(InChild(NonBlockingInput, 0), 0);
}

// The end of full-screen mode takes the timer and its signal away; the
// next wait sets them up again, and its nap ends even when the program was
// started with the timer's signal blocked.
int SetUpAgainWithTheSignalBlocked(int signalNumber) {
  RestoreDefaultSignals();
  sigset_t blocked{};
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGRTMIN);
  if (sigprocmask(SIG_BLOCK, &blocked, nullptr) != 0) return 1;
  InstallWaitSignals();
  if (!ReadWaitsUsable()) return 2;
  alarm(3);  // a nap that never ends fails the case when its handler wakes it
  ReadEnd end = Wait(20);
  alarm(0);
  if (end != ReadEnd::NapOver) return 3;
  raise(signalNumber);
  return Wait(LongNapMs) == ReadEnd::Signalled ? 0 : 4;
}

TEST(ReadWait, IsSetUpAgainAfterTheEndOfFullScreenMode) {
  EXPECT_EQ(InChild(SetUpAgainWithTheSignalBlocked, SIGWINCH), 0);
}

}  // namespace
