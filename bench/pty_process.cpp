// SPDX-License-Identifier: MIT
#include "bench/pty_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

// Starts a program on a pseudo-terminal, types to it and notes when its output arrives, on a clock
// that setting the system time does not move. PollOnce collects output in `unparsed`, and
// ParseUnparsed feeds it to the emulated screen once it pauses and sends back the terminal's
// replies. ReadFrame, DrainFor and WaitForEnd are loops around that pair with different reasons to
// stop. A nonzero endNs means the program has been reaped, and guards against waiting for it
// twice. StartOnPty must come first and StopProcess last, since it closes the descriptors.
int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

namespace {

// The child's side: the terminal becomes its controlling terminal and its
// standard streams, and it runs in a clean terminal environment. Curses
// believes LINES and COLUMNS over the terminal's size, so both go.
[[noreturn]] void RunChild(int slave, const std::vector<std::string>& argv,
                           const std::string& folder) {
  // _exit, unlike exit, does not run the parent's exit handlers or flush its copied stdio buffers
  // in the child.
  if (login_tty(slave) != 0) _exit(126);
  if (chdir(folder.c_str()) != 0) _exit(126);
  setenv("TERM", "xterm-256color", 1);
  setenv("LANG", "C.UTF-8", 1);
  // LC_ALL would override the LANG set above.
  unsetenv("LC_ALL");
  unsetenv("LINES");
  unsetenv("COLUMNS");
  unsetenv("TMUX");
  unsetenv("DIALOGRC");
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

// Reaps the program without blocking: waitpid gives 0 while it still runs, and then nothing
// changes.
void NoteEnd(PtyProcess& p) {
  if (p.endNs != 0) return;
  int status = 0;
  if (waitpid(p.pid, &status, WNOHANG) == p.pid) {
    p.endNs = NowNs();
    p.exitStatus = status;
  }
}

// One poll of the terminal and the end of the program, at most timeoutNs;
// returns the bytes read, which wait in `unparsed`.
size_t PollOnce(PtyProcess& p, int64_t timeoutNs) {
  pollfd fds[2] = {{p.master, POLLIN, 0}, {p.pidFd, POLLIN, 0}};
  // An ended program's pidfd stays readable and would make each later poll return at once, so it
  // is polled only until the end is noted.
  const nfds_t count = p.endNs == 0 && p.pidFd >= 0 ? 2 : 1;
  // poll skips a negative descriptor; a closed terminal would otherwise keep reporting its
  // hang-up.
  if (p.outputClosed) fds[0].fd = -1;
  if (timeoutNs < 0) timeoutNs = 0;
  timespec timeout{static_cast<time_t>(timeoutNs / 1'000'000'000),
                   static_cast<long>(timeoutNs % 1'000'000'000)};
  if (ppoll(fds, count, &timeout, nullptr) <= 0) return 0;
  size_t got = 0;
  if (fds[0].revents != 0) {
    char buffer[65536];
    ssize_t n = read(p.master, buffer, sizeof buffer);
    if (n > 0) {
      p.lastByteNs = NowNs();
      got = static_cast<size_t>(n);
      p.totalBytes += got;
      p.unparsed.append(buffer, got);
      if (p.recording) p.transcript.append(buffer, got);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      p.outputClosed = true;  // EIO: no process has the terminal open any more
    }
  }
  if (count == 2 && fds[1].revents != 0) NoteEnd(p);
  return got;
}

// Once output has paused this long, the screen is brought up to date.
constexpr int64_t SettleNs = 2'000'000;

void ParseUnparsed(PtyProcess& p) {
  if (p.unparsed.empty()) return;
  FeedEmulatedScreen(p.screen, p.unparsed);
  p.unparsed.clear();
  if (!p.screen.replies.empty()) {
    // TypeBytes and not TypeKey, so that a reply is not recorded as a key.
    TypeBytes(p, p.screen.replies);
    p.screen.replies.clear();
  }
}

// Waits at most timeoutNs for output; parses what came once it pauses.
size_t ReadAndSettle(PtyProcess& p, int64_t timeoutNs) {
  // Wakes when the pause is due: 0.5 ms after the last byte, it waits at most 1.5 ms more.
  if (!p.unparsed.empty()) timeoutNs = std::min(timeoutNs, p.lastByteNs + SettleNs - NowNs());
  size_t got = PollOnce(p, timeoutNs);
  if (got == 0 && NowNs() - p.lastByteNs >= SettleNs) ParseUnparsed(p);
  return got;
}

}  // namespace

bool StartOnPty(PtyProcess& p, const std::vector<std::string>& argv, const std::string& folder,
                std::string& whyNot) {
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_col = EmulatedColumns;
  size.ws_row = EmulatedRows;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    whyNot = std::string("openpty: ") + std::strerror(errno);
    return false;
  }
  // Set before the fork, so the program finds the right size at its first look.
  ioctl(slave, TIOCSWINSZ, &size);
  const bool recording = p.recording;
  p = PtyProcess{};
  p.recording = recording;
  // The emulator keeps the address of p.screen for its replies, so this follows the assignment
  // above, and p must not be moved while it is in use.
  ResetEmulatedScreen(p.screen);
  p.startNs = NowNs();
  pid_t pid = fork();
  if (pid < 0) {
    whyNot = std::string("fork: ") + std::strerror(errno);
    close(master);
    close(slave);
    return false;
  }
  if (pid == 0) {
    close(master);
    RunChild(slave, argv, folder);
  }
  // While the parent held this end open, the master would not report that the program's side had
  // closed.
  close(slave);
  p.pid = pid;
  p.master = master;
  // Where this fails pidFd is -1, and WaitForEnd asks waitpid instead.
  p.pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  return true;
}

void TypeBytes(PtyProcess& p, const std::string& bytes) {
  size_t done = 0;
  // write may take only part of the bytes, so the rest is offered again.
  while (done < bytes.size()) {
    ssize_t n = write(p.master, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      if (errno == EINTR) continue;
      return;
    }
    done += static_cast<size_t>(n);
  }
}

// Output still unread at this point would count as this key's, so the frame before it should be
// read first.
void TypeKey(PtyProcess& p, const std::string& key) {
  if (p.recording) p.keyStarts.push_back(p.transcript.size());
  TypeBytes(p, key);
}

Burst ReadFrame(PtyProcess& p, int quietMs, int limitMs,
                const std::function<bool(const EmulatedScreen&)>& done) {
  Burst burst;
  const int64_t windowStart = NowNs();
  const int64_t deadline = windowStart + static_cast<int64_t>(limitMs) * 1'000'000;
  const int64_t quietNs = static_cast<int64_t>(quietMs) * 1'000'000;
  for (;;) {
    const int64_t now = NowNs();
    const bool settled = p.unparsed.empty();
    // `done` is asked only when the screen holds all bytes read; before that it would judge an old
    // picture.
    const bool satisfied = settled && (done ? done(p.screen) : burst.bytes > 0);
    // With a quiet gap of 30 ms and the last byte at 12 ms, the frame ends at 42 ms, but
    // lastByteNs stays at 12, so the gap is not part of the measured time.
    const int64_t quietSince = burst.lastByteNs != 0 ? burst.lastByteNs : windowStart;
    if (satisfied && now - quietSince >= quietNs) {
      burst.complete = true;
      return burst;
    }
    if (now >= deadline || (p.outputClosed && p.endNs != 0)) {
      // The window may close before output has paused, so the rest is parsed before the last
      // judgement.
      ParseUnparsed(p);
      burst.complete = done ? done(p.screen) : burst.bytes > 0;
      return burst;
    }
    int64_t wait = satisfied ? quietSince + quietNs - now : deadline - now;
    if (p.outputClosed) wait = std::min<int64_t>(wait, 1'000'000);  // only the end is left to see
    size_t got = ReadAndSettle(p, std::min(wait, deadline - now));
    if (got > 0) {
      burst.bytes += got;
      burst.lastByteNs = p.lastByteNs;
    }
  }
}

// The output still reaches the screen, and the terminal's replies still go out. Returns early once
// the program has ended.
uint64_t DrainFor(PtyProcess& p, int64_t ms) {
  uint64_t bytes = 0;
  const int64_t deadline = NowNs() + ms * 1'000'000;
  for (int64_t now = NowNs(); now < deadline; now = NowNs()) {
    bytes += ReadAndSettle(p, deadline - now);
    if (p.outputClosed && p.endNs != 0) break;
  }
  ParseUnparsed(p);
  return bytes;
}

bool WaitForEnd(PtyProcess& p, int limitMs) {
  const int64_t deadline = NowNs() + static_cast<int64_t>(limitMs) * 1'000'000;
  for (int64_t now = NowNs(); p.endNs == 0 && now < deadline; now = NowNs()) {
    ReadAndSettle(p, deadline - now);
    if (p.pidFd < 0) NoteEnd(p);
  }
  ParseUnparsed(p);
  return p.endNs != 0;
}

void StopProcess(PtyProcess& p) {
  // StopProcess may be called after a failed start, when pid is still -1, and kill(-1) would
  // signal every process the user may signal.
  if (p.pid > 0 && p.endNs == 0) {
    NoteEnd(p);
    if (p.endNs == 0) {
      kill(p.pid, SIGKILL);
      // Waits without WNOHANG, so the killed program does not stay behind as a zombie.
      waitpid(p.pid, &p.exitStatus, 0);
      p.endNs = NowNs();
    }
  }
  if (p.master >= 0) close(p.master);
  if (p.pidFd >= 0) close(p.pidFd);
  p.master = -1;
  p.pidFd = -1;
}
