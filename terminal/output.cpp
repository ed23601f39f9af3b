// Bytes to the terminal through a descriptor of our own that never blocks:
// a terminal that takes no more is waited on in poll() (here with a
// deadline, or in the wait loop with the keyboard), never spun on, and a
// signal always gets its turn at once.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/clock.h"
#include "terminal/parts.h"

namespace {

int outputFd = -1;
std::string pending;  // bytes not yet taken by the terminal, from `sent` on
size_t sent = 0;

bool EndingSignalled() {
  return InterruptSignalled != 0 || TerminateSignalled != 0 || HangupSignalled != 0;
}

}  // namespace

bool OpenTerminalOutput() {
  // An open file description of our own: non-blocking there leaves the
  // one shared with the shell (and standard input) as it is.
  const char* name = ttyname(STDOUT_FILENO);
  if (name != nullptr) outputFd = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // A terminal that cannot be opened by name still takes bytes on the
  // standard output; a stalled one then holds a write until a signal.
  if (outputFd < 0) outputFd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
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
    } else if (written < 0 && errno == EINTR) {
      if (yieldToSignals && EndingSignalled()) return false;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return false;
    } else {
      // EIO and the like: the terminal is gone, and nothing waits for it.
      sent = pending.size();
    }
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
    pollfd terminal{outputFd, POLLOUT, 0};
    if (poll(&terminal, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
    if ((terminal.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return false;
  }
}
