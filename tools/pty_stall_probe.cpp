// SPDX-License-Identifier: MIT
// Runs a program on a pseudo-terminal of 80 x 25 that stops reading its
// output, for the end-to-end test of a stalled terminal:
//
//   pty_stall_probe MODE SIGNAL PROGRAM KEYS AGAIN
//
// MODE "blocking" leaves the terminal as it is; "nonblocking" sets
// O_NONBLOCK on it before the program starts, as another program may have
// left it. The probe reads the output for 1 s, then reads no more and types
// KEYS and then AGAIN over and over for 2 s (far more output than the
// terminal holds), waits 1 s,
// sends SIGNAL (a number) and gives the program 3 s to end. It prints what
// it saw as name=value lines and leaves the judging to the test: exit (the
// code, or "none"), end_ms (signal to end), stalled_ticks (processor time
// of the program in the second before the signal, in clock ticks) and
// flags_after (whether O_NONBLOCK is on the terminal after the end) and
// unread_bytes (output waiting when the signal was sent).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void ReadFor(int master, int ms) {
  char buffer[4096];
  for (int64_t end = NowMs() + ms; NowMs() < end;) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 20) > 0 && read(master, buffer, sizeof buffer) <= 0) return;
  }
}

// utime + stime of a process, in clock ticks (fields 14 and 15).
long long Ticks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  size_t end = text.rfind(')');
  if (end == std::string::npos) return -1;
  const char* p = text.c_str() + end + 2;
  long long fields[13] = {};
  // Fields 3-15 after the name: state, then twelve numbers up to stime.
  char state = 0;
  int read =
      std::sscanf(p, "%c %lld %lld %lld %lld %lld %lld %lld %lld %lld %lld %lld %lld", &state,
                  &fields[0], &fields[1], &fields[2], &fields[3], &fields[4], &fields[5],
                  &fields[6], &fields[7], &fields[8], &fields[9], &fields[10], &fields[11]);
  return read == 13 ? fields[10] + fields[11] : -1;
}

// Types one key every 20 ms, as a fast typist would: the bytes of first
// (\r for Enter), then those of again, over and over, for 2 s. A key the
// terminal does not take at once is dropped, so the probe never blocks.
void Type(int master, const std::string& first, const std::string& again) {
  std::string keys;
  for (size_t i = 0; i < first.size(); ++i) {
    bool enter = first[i] == '\\' && i + 1 < first.size() && first[i + 1] == 'r';
    keys += enter ? '\r' : first[i];
    if (enter) ++i;
  }
  while (keys.size() < 100) keys += again;
  for (char key : keys) {
    pollfd fd{master, POLLOUT, 0};
    if (poll(&fd, 1, 0) > 0 && write(master, &key, 1) < 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fputs("Usage: pty_stall_probe blocking|nonblocking SIGNAL PROGRAM KEYS AGAIN\n", stderr);
    return 2;
  }
  const bool nonBlocking = std::strcmp(argv[1], "nonblocking") == 0;
  const int signalNumber = std::atoi(argv[2]);
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    std::perror("openpty");
    return 2;
  }
  pid_t child = fork();
  if (child == 0) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    for (int fd = 0; fd < 3; ++fd) dup2(slave, fd);
    close(master);
    close(slave);
    if (nonBlocking) fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
    setenv("TERM", "xterm-256color", 1);
    execl(argv[3], argv[3], static_cast<char*>(nullptr));
    _exit(127);
  }
  ReadFor(master, 1000);
  Type(master, argv[4], argv[5]);
  long long before = Ticks(child);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  long long after = Ticks(child);
  int unread = 0;
  ioctl(master, FIONREAD, &unread);
  kill(child, signalNumber);
  int64_t sent = NowMs();
  int status = 0;
  pid_t ended = 0;
  while (ended == 0 && NowMs() - sent < 3000) {
    ended = waitpid(child, &status, WNOHANG);
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::printf("stalled_ticks=%lld\nunread_bytes=%d\n", after - before, unread);
  if (ended == child && WIFEXITED(status)) {
    std::printf("exit=%d\nend_ms=%lld\n", WEXITSTATUS(status),
                static_cast<long long>(NowMs() - sent));
  } else {
    std::printf("exit=none\n");
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  std::printf("flags_after=%s\n",
              (fcntl(slave, F_GETFL) & O_NONBLOCK) != 0 ? "nonblocking" : "blocking");
  return 0;
}
