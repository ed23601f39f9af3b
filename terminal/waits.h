// SPDX-License-Identifier: MIT
#pragma once
// The waits of the presenter (waits.cpp): every wait of the program
// sleeps in one of them, and no signal of the waits' road can slip past.
#include <poll.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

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

// The wait for a key: read() of the terminal that sleeps until bytes come,
// a signal of the waits comes (before the call or during it), or the
// reading of ElapsedClockMs reaches deadlineMs. Unusable: this wait cannot
// be had here (no timer, the terminal set non-blocking by someone else),
// and poll() takes over; Gone: end of file or an error, nobody types.
// Interrupted: none of these, the caller waits again.
enum class ReadEnd { Bytes, Signalled, NapOver, Interrupted, Unusable, Gone };
struct ReadWoken {
  ReadEnd end;
  ssize_t count;  // of bytes, for Bytes
};
ReadWoken ReadOrWake(uint8_t* bytes, size_t size, int64_t deadlineMs);
// Whether ReadOrWake can be had (set up on the first call: its descriptor,
// its timer and the timer's signal).
bool ReadWaitsUsable();
// Undoes that set-up, for the end of full-screen mode.
void StopReadWaits();
