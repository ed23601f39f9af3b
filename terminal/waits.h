// SPDX-License-Identifier: MIT
#pragma once
// The one wait of the presenter (waits.cpp): every wait of the program
// sleeps in it, and no signal of the waits' road can slip past it.
#include <poll.h>

#include <cstddef>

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
