// SPDX-License-Identifier: MIT
// The waits of the presenter. A flag checked before an ordinary poll()
// misses a signal that lands between the check and the sleep, for as long
// as the sleep lasts; so the handlers also write a byte to a pipe that
// every poll watches beside its own descriptors, and a signal that came
// at any moment after the pipe was last emptied ends the wait at once.
//
// The wait for a key sleeps in read() itself, one system call a key: a
// signal interrupts the read (no handler restarts calls), and one that
// lands after the last look at the flags and before the read has begun
// closes the descriptor the read is about to use, so the read fails at
// once. The nap's end is a timer whose signal does the same.
#include "terminal/waits.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>

namespace {

// Both ends non-blocking: a handler never waits on a full pipe (a byte in
// it is all a wait needs), and emptying it stops when it is empty.
int wakeRead = -1;
int wakeWrite = -1;

void EmptyWakePipe() {
  char bytes[64];
  while (read(wakeRead, bytes, sizeof bytes) > 0) {
  }
}

// A signal of the waits came since the last wait that reported one.
volatile sig_atomic_t signalSeen = 0;

// The read's own descriptor of the terminal (a duplicate of the standard
// input, so closing it closes nothing else), and the timer of its nap on
// the clock of ElapsedClockMs. While readArmed, a handler closes readFd;
// readClosed tells the wait to open it again.
volatile sig_atomic_t readFd = -1;
volatile sig_atomic_t readArmed = 0;
volatile sig_atomic_t readClosed = 0;
timer_t napTimer{};
bool readWaitsSetUp = false;
bool readWaitsUsable = false;
int64_t armedDeadlineMs = -1;

// Async-signal-safe: a read not yet begun fails with EBADF; one that is
// sleeping is interrupted anyway, and one that has returned keeps its bytes
// (the handler returns into it as usual).
void StopTheRead() {
  if (readArmed == 0 || readClosed != 0) return;
  int savedErrno = errno;
  close(readFd);
  readClosed = 1;
  errno = savedErrno;
}

void NoteNapOver(int /*signalNumber*/) { StopTheRead(); }

int NapSignal() { return SIGRTMIN; }

void SetUpReadWaits() {
  readWaitsSetUp = true;
#ifdef CLOCK_BOOTTIME
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = NapSignal();
  struct sigaction action {};
  action.sa_handler = NoteNapOver;
  sigemptyset(&action.sa_mask);
  // A nap's end that comes while some other call waits (a frame sent, a
  // file saved) restarts that call: only the key's read is to end on it,
  // and a read it restarts finds its descriptor closed.
  action.sa_flags = SA_RESTART;
  if (sigaction(NapSignal(), &action, nullptr) != 0) return;
  // A mask inherited with the signal blocked would leave every nap endless.
  sigset_t nap{};
  sigemptyset(&nap);
  sigaddset(&nap, NapSignal());
  if (sigprocmask(SIG_UNBLOCK, &nap, nullptr) != 0) return;
  if (timer_create(CLOCK_BOOTTIME, &event, &napTimer) != 0) return;
  readFd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  if (readFd < 0) {
    timer_delete(napTimer);
    return;
  }
  armedDeadlineMs = -1;
  readWaitsUsable = true;
#endif
}

timespec TimeOfMs(int64_t ms) {
  return timespec{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000 * 1'000'000)};
}

// The deadline read on the timer's own clock, to the nanosecond: once its
// signal has come, this says so.
bool NapOver(int64_t deadlineMs) {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  timespec due = TimeOfMs(deadlineMs);
  return now.tv_sec > due.tv_sec || (now.tv_sec == due.tv_sec && now.tv_nsec >= due.tv_nsec);
}

// Set again only when the deadline moved: a nap runs to the minute that
// matters to the idle limit, so keys typed in one minute share it.
bool ArmNapTimer(int64_t deadlineMs) {
  if (deadlineMs == armedDeadlineMs) return true;
  itimerspec when{};
  when.it_value = TimeOfMs(deadlineMs);
  if (timer_settime(napTimer, TIMER_ABSTIME, &when, nullptr) != 0) return false;
  armedDeadlineMs = deadlineMs;
  return true;
}

ReadWoken Ended(ReadEnd end) { return ReadWoken{end, 0}; }

// What ended a read that did not bring bytes.
ReadWoken WhyWoken(int64_t deadlineMs) {
  if (signalSeen != 0) {
    signalSeen = 0;
    EmptyWakePipe();
    return Ended(ReadEnd::Signalled);
  }
  return Ended(NapOver(deadlineMs) ? ReadEnd::NapOver : ReadEnd::Interrupted);
}

}  // namespace

bool ReadWaitsUsable() {
  if (!readWaitsSetUp) SetUpReadWaits();
  return readWaitsUsable;
}

ReadWoken ReadOrWake(uint8_t* bytes, size_t size, int64_t deadlineMs) {
  if (!ReadWaitsUsable() || !ArmNapTimer(deadlineMs)) return Ended(ReadEnd::Unusable);
  readArmed = 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  // From here on a signal closes readFd; one that came before sets a flag.
  ssize_t count = -1;
  int error = EINTR;
  if (signalSeen == 0 && !NapOver(deadlineMs)) {
    count = read(readFd, bytes, size);
    error = errno;
  }
  std::atomic_signal_fence(std::memory_order_seq_cst);
  readArmed = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (readClosed != 0) {
    readFd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    readClosed = 0;
    if (readFd < 0) readWaitsUsable = false;
  }
  if (count > 0) return ReadWoken{ReadEnd::Bytes, count};
  if (count == 0) return Ended(ReadEnd::Gone);  // the handlers never make a read return 0
  if (error == EINTR || error == EBADF) return WhyWoken(deadlineMs);
  if (error == EAGAIN || error == EWOULDBLOCK) return Ended(ReadEnd::Unusable);
  return Ended(ReadEnd::Gone);
}

void StopReadWaits() {
  if (!readWaitsSetUp) return;
  readWaitsSetUp = false;
  if (!readWaitsUsable) return;
  readWaitsUsable = false;
  timer_delete(napTimer);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigaction(NapSignal(), &action, nullptr);
  close(readFd);
  readFd = -1;
}

void OpenWakePipe() {
  if (wakeRead >= 0) {
    close(wakeRead);
    close(wakeWrite);
  }
  int ends[2];
  if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) {
    // No descriptor left: the waits still wake when a signal interrupts
    // their poll(), only the narrow window before it stays open.
    wakeRead = wakeWrite = -1;
    return;
  }
  wakeRead = ends[0];
  wakeWrite = ends[1];
}

void WakeWaits() {
  signalSeen = 1;
  StopTheRead();
  if (wakeWrite < 0) return;
  int savedErrno = errno;
  const char byte = 0;
  ssize_t ignored = write(wakeWrite, &byte, 1);
  (void)ignored;
  errno = savedErrno;
}

Woken WaitForEvents(pollfd* fds, size_t count, int timeoutMs) {
  std::array<pollfd, WaitedDescriptorsMost + 1> all{};
  for (size_t i = 0; i < count; ++i) all[i] = fds[i];
  all[count] = pollfd{wakeRead, POLLIN, 0};
  // Whatever came before is in the pipe as well.
  signalSeen = 0;
  int ready = poll(all.data(), count + 1, timeoutMs);
  for (size_t i = 0; i < count; ++i) fds[i].revents = all[i].revents;
  if (ready < 0) return Woken{errno == EINTR ? 0 : -1, errno == EINTR};
  bool signalled = all[count].revents != 0;
  if (signalled) {
    EmptyWakePipe();
    --ready;
  }
  return Woken{ready, signalled};
}
