// SPDX-License-Identifier: MIT
// Runs a program on a pseudo-terminal and storms it with size changes, for
// the end-to-end test of the waits:
//
//   pty_resize_storm PROGRAM RUNS CHANGES
//
// Each run starts PROGRAM in the current folder on an 80 x 25 terminal,
// types Enter at "Success!" (the start-up's last word) and, at "Your Option", sets CHANGES sizes
// from 0 x 0 to 65535 x 65535 (each one a SIGWINCH from the kernel), the
// last 80 x 25. Then the main menu must be drawn again without any key,
// and one key, 0, must end the program with exit code 0. Every wait is
// bounded. It prints one line per run and the count of runs that held.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "tools/pty_child.h"

namespace {

constexpr int64_t MarkerWaitMs = 10000;

int master = -1;
pid_t child = -1;
std::string shown;

void SetSize(unsigned rows, unsigned columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master, TIOCSWINSZ, &size);
}

bool ReadFor(int64_t ms, const char* marker) { return ReadPtyFor(master, shown, ms, marker); }

bool TypeAt(const char* marker, const char* keys) {
  if (!ReadFor(MarkerWaitMs, marker)) return false;
  shown.clear();
  return write(master, keys, 1) == 1;
}

// Waits up to ms for the program to end: its exit code, or -1.
int EndedWithin(int64_t ms) {
  int64_t end = PtyNowMs() + ms;
  while (PtyNowMs() < end) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      child = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    ReadFor(10, nullptr);
  }
  return -1;
}

const char* OneRun(const char* program, int changes, unsigned seed) {
  master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "no pseudo-terminal";
  SetSize(25, 80);
  shown.clear();
  child = fork();
  if (child == 0) RunOnPty(master, true, program);
  const char* verdict = "held";
  std::mt19937 sizes(seed);
  std::uniform_int_distribution<unsigned> any(0, 65535);
  if (!TypeAt("Success!", "\r") || !ReadFor(MarkerWaitMs, "Your Option")) {
    verdict = "never reached the menu";
  } else {
    // Spread over time, so that the changes land at every point of the
    // program's wait loop, between its look at the flags and its sleep too.
    std::uniform_int_distribution<unsigned> pause(0, 50);
    for (int i = 1; i < changes; ++i) {
      // Every other size too small, so that the state a lost last change
      // leaves is the notice half the time, and the key is lost behind it.
      SetSize(any(sizes), i % 2 == 1 ? any(sizes) % 80 : any(sizes));
      usleep(pause(sizes));
      if (i % 256 == 0) ReadFor(1, nullptr);  // drains what came meanwhile
    }
    shown.clear();
    SetSize(25, 80);
    if (!ReadFor(MarkerWaitMs, "Your Option")) {
      verdict = "the menu was not drawn again after the last size";
    } else if (write(master, "0", 1) != 1 || EndedWithin(5000) != 0) {
      verdict = "one key did not end it with exit code 0";
    }
  }
  if (child > 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    child = -1;
  }
  close(master);
  return verdict;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: pty_resize_storm PROGRAM RUNS CHANGES\n");
    return 2;
  }
  int runs = std::atoi(argv[2]);
  int changes = std::atoi(argv[3]);
  int held = 0;
  for (int run = 1; run <= runs; ++run) {
    const char* verdict = OneRun(argv[1], changes, static_cast<unsigned>(run));
    if (std::string(verdict) == "held") ++held;
    std::printf("run %d: %s\n", run, verdict);
    std::fflush(stdout);
  }
  std::printf("held=%d of %d\n", held, runs);
  return 0;
}
