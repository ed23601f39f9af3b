// SPDX-License-Identifier: MIT
// The one wait of the presenter. A flag checked before an ordinary poll()
// misses a signal that lands between the check and the sleep, for as long
// as the sleep lasts; so the handlers also write a byte to a pipe that
// every wait watches beside its own descriptors, and a signal that came
// at any moment after the pipe was last emptied ends the wait at once.
#include "terminal/waits.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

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

}  // namespace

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
