// SPDX-License-Identifier: MIT
#pragma once
// What the pseudo-terminal probes share: a program started on the slave
// side, and its output read from the master side with a bounded wait.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

inline int64_t PtyNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// In the child: a session of its own, the terminal as 0, 1 and 2, TERM
// xterm. After setsid, opening a terminal without O_NOCTTY makes it the
// controlling terminal of the new session.
[[noreturn]] inline void RunOnPty(int master, bool controlling, const char* program) {
  setsid();
  int slave = open(ptsname(master), O_RDWR | (controlling ? 0 : O_NOCTTY));
  if (slave < 0) _exit(126);
  for (int descriptor = 0; descriptor < 3; ++descriptor) dup2(slave, descriptor);
  close(slave);
  close(master);
  setenv("TERM", "xterm", 1);
  execl(program, program, static_cast<char*>(nullptr));
  _exit(127);
}

// Reads the program's output into shown for up to ms, so that it never
// stalls; true once marker has shown (nullptr: reads for ms). Only the
// last part of a long output is kept.
inline bool ReadPtyFor(int master, std::string& shown, int64_t ms, const char* marker) {
  int64_t end = PtyNowMs() + ms;
  for (;;) {
    if (marker != nullptr && shown.find(marker) != std::string::npos) return true;
    int64_t left = end - PtyNowMs();
    if (left <= 0) return false;
    pollfd output{master, POLLIN, 0};
    if (poll(&output, 1, static_cast<int>(left < 20 ? left : 20)) <= 0) continue;
    char bytes[65536];
    ssize_t count = read(master, bytes, sizeof bytes);
    if (count <= 0) return false;
    shown.append(bytes, static_cast<size_t>(count));
    if (shown.size() > (1u << 20)) shown.erase(0, shown.size() - 4096);
  }
}
