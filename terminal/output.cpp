// SPDX-License-Identifier: MIT
// Bytes to the terminal through a descriptor of our own that never blocks:
// a terminal that takes no more is waited on in poll() (here with a
// deadline, or in the wait loop with the keyboard), never spun on, and a
// signal always gets its turn at once.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/clock.h"
#include "terminal/parts.h"

namespace {

int outputFd = -1;
std::string pending;  // bytes not yet taken by the terminal, from `sent` on
size_t sent = 0;

// A signal whose road runs through the wait loop: a write gives way to it.
bool SignalWaiting() {
  // EndingSignal is set by every signal of the waits' road, HUP among them.
  return EndingSignal != 0 || SuspendSignalled != 0;
}

// The terminal of the standard output opened once more, as a new open file
// description: non-blocking there leaves the one shared with the shell
// (and standard input) as it is. False when `name` is some other file.
bool OpenSameTerminal(const char* name) {
  struct stat terminal {};
  struct stat opened {};
  if (name == nullptr || fstat(STDOUT_FILENO, &terminal) != 0) return false;
  int fd = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  if (fstat(fd, &opened) != 0 || !S_ISCHR(opened.st_mode) || opened.st_rdev != terminal.st_rdev) {
    close(fd);
    return false;
  }
  outputFd = fd;
  return true;
}

}  // namespace

bool OpenTerminalOutput() {
  // By its name, else through the descriptor's own link (a terminal whose
  // name is not under /dev here, as in a container).
  if (OpenSameTerminal(ttyname(STDOUT_FILENO)) || OpenSameTerminal("/proc/self/fd/1")) return true;
  // The shared description as the last resort: a stalled terminal then
  // holds a write until a signal interrupts it (the handlers do not restart
  // calls), and the restore at the end can wait as long.
  outputFd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  return outputFd >= 0;
}

int TerminalOutputFd() { return outputFd; }

bool OutputPending() { return sent < pending.size(); }

void SendBytes(const std::string& bytes) {
  if (outputFd < 0) return;
  if (sent > 0) {
    pending.erase(0, sent);
    sent = 0;
  }
  pending += bytes;
  FlushOutput(true);
}

bool FlushOutput(bool yieldToSignals) {
  while (sent < pending.size()) {
    ssize_t written = write(outputFd, pending.data() + sent, pending.size() - sent);
    if (written > 0) {
      sent += static_cast<size_t>(written);
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return false;  // full: the caller waits for POLLOUT
    } else if (written == 0 || errno != EINTR) {
      // EIO and the like: the terminal is gone, and nothing waits for it.
      sent = pending.size();
    }
    // Interrupted, or part of the bytes taken when a signal came: the
    // signal's road goes first, and the rest waits for the next turn.
    if (yieldToSignals && SignalWaiting() && sent < pending.size()) return false;
  }
  pending.clear();
  sent = 0;
  return true;
}

bool FlushOutputBy(int64_t deadlineMs) {
  for (;;) {
    if (FlushOutput(false)) return true;
    int64_t left = deadlineMs - MonotonicMs();
    if (left <= 0) return false;
    // A signal wakes this wait too; its flag stays for the wait loop, and
    // the deadline holds.
    pollfd terminal{outputFd, POLLOUT, 0};
    if (WaitForEvents(&terminal, 1, static_cast<int>(left)).ready < 0) return false;
    if ((terminal.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return false;
  }
}
