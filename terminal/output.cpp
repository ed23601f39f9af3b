// SPDX-License-Identifier: MIT
// Bytes to the terminal through a descriptor of our own that never blocks:
// a terminal that takes no more is waited on in poll() (here with a
// deadline, or in the wait loop with the keyboard), never spun on, and a
// signal always gets its turn at once.
#include "terminal/output.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/clock.h"
#include "terminal/signals.h"

namespace {

// A signal whose road runs through the wait loop: a write gives way to it.
bool SignalWaiting() {
  // EndingSignal is set by every signal of the waits' road, HUP among them.
  return EndingSignal != 0 || SuspendSignalled != 0;
}

// The terminal of the standard output opened once more, as a new open file
// description: non-blocking there leaves the one shared with the shell
// (and standard input) as it is. -1 when `name` is some other file.
int OpenSameTerminal(const char* name) {
  struct stat terminal {};
  struct stat opened {};
  if (name == nullptr || fstat(STDOUT_FILENO, &terminal) != 0) return -1;
  int fd = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (fstat(fd, &opened) != 0 || !S_ISCHR(opened.st_mode) || opened.st_rdev != terminal.st_rdev) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool OpenTerminalOutput(TerminalOutput& output) {
  // Through the descriptor's own link, one open where asking the
  // terminal's name first costs a link read and two looks more; else by
  // its name (no /proc mounted).
  output.fd = OpenSameTerminal("/proc/self/fd/1");
  if (output.fd < 0) output.fd = OpenSameTerminal(ttyname(STDOUT_FILENO));
  if (output.fd >= 0) return true;
  // The shared description as the last resort: a stalled terminal then
  // holds a write until a signal interrupts it (the handlers do not restart
  // calls), and the restore at the end can wait as long.
  output.fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  return output.fd >= 0;
}

std::string& QueueEnd(TerminalOutput& output) {
  std::string& pending = output.pending;
  if (output.sent > 0) {
    pending.erase(0, output.sent);
    output.sent = 0;
  }
  return pending;
}

void SendQueued(TerminalOutput& output) {
  // Without a terminal nothing is kept for one.
  if (output.fd < 0) {
    output.pending.clear();
    output.sent = 0;
    return;
  }
  FlushOutput(output, true);
}

void SendBytes(TerminalOutput& output, const std::string& bytes) {
  if (output.fd < 0) return;
  QueueEnd(output) += bytes;
  SendQueued(output);
}

bool FlushOutput(TerminalOutput& output, bool yieldToSignals) {
  std::string& pending = output.pending;
  size_t& sent = output.sent;
  while (sent < pending.size()) {
    ssize_t written = write(output.fd, pending.data() + sent, pending.size() - sent);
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

bool FlushOutputBy(TerminalOutput& output, int64_t deadlineMs) {
  for (;;) {
    if (FlushOutput(output, false)) return true;
    int64_t left = deadlineMs - MonotonicMs();
    if (left <= 0) return false;
    // A plain poll, not the one wait: a signal that lands here must leave
    // its byte in the wake pipe as well as its flag, so that the wait loop
    // that comes next wakes for it; this wait keeps its deadline either way.
    pollfd terminal{output.fd, POLLOUT, 0};
    if (poll(&terminal, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
    if ((terminal.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return false;
  }
}
