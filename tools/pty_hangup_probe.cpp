// SPDX-License-Identifier: MIT
// Runs a program on a pseudo-terminal of 80 x 25 and then takes the terminal
// away, for the end-to-end test of a hangup that brings no SIGHUP:
//
//   pty_hangup_probe MODE PROGRAM [MARKER KEYS]...
//
// MODE "blocked": the terminal is the program's controlling one, with SIGHUP
// blocked (a handler the program installs cannot undo a blocked mask, as it
// undoes an ignored signal); "no-ctty": it is not its controlling terminal,
// so the kernel sends no SIGHUP at all. For each MARKER KEYS pair it waits
// until MARKER shows in the output (10 s at most), then types KEYS. Then it
// keeps the terminal 2 s (the control run), closes the master side and
// gives the program 1 s to end. It prints what it saw as name=value lines
// and leaves the judging to the test.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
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

#include "tools/pty_child.h"

namespace {

int master = -1;
pid_t child = -1;
bool childReaped = false;  // once reaped, its number may belong to another
std::string shown;         // output since the last marker was found

void Report(const char* name, const std::string& value) {
  std::printf("%s=%s\n", name, value.c_str());
  std::fflush(stdout);
}

bool OpenTerminal() {
  master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  return ioctl(master, TIOCSWINSZ, &size) == 0;
}

// In the child, with SIGHUP blocked when the terminal is the controlling
// one.
[[noreturn]] void RunProgram(bool controlling, const char* program) {
  if (controlling) {
    sigset_t hangup;
    sigemptyset(&hangup);
    sigaddset(&hangup, SIGHUP);
    sigprocmask(SIG_BLOCK, &hangup, nullptr);
  }
  RunOnPty(master, controlling, program);
}

bool ReadFor(int64_t ms, const char* marker) { return ReadPtyFor(master, shown, ms, marker); }

// The processor time the child has used so far, from /proc.
int64_t CpuMs() {
  std::ifstream statFile("/proc/" + std::to_string(child) + "/stat");
  std::string line;
  std::getline(statFile, line);
  size_t end = line.rfind(')');
  if (end == std::string::npos) return -1;
  // After the name: state, then fields 4..; utime and stime are 14 and 15.
  const char* rest = line.c_str() + end + 2;
  long long fields[13] = {};
  char state = 0;
  std::sscanf(rest, "%c %lld %lld %lld %lld %lld %lld %lld %lld %lld %lld %lld %lld", &state,
              &fields[0], &fields[1], &fields[2], &fields[3], &fields[4], &fields[5], &fields[6],
              &fields[7], &fields[8], &fields[9], &fields[10], &fields[11]);
  return (fields[10] + fields[11]) * 1000 / sysconf(_SC_CLK_TCK);
}

bool TypeAfterMarkers(int pairs, char** arguments) {
  for (ptrdiff_t i = 0; i < pairs; ++i) {
    shown.clear();
    if (!ReadFor(10000, arguments[2 * i])) {
      Report("stuck_before", arguments[2 * i]);
      return false;
    }
    const char* keys = arguments[2 * i + 1];
    if (write(master, keys, std::strlen(keys)) < 0) return false;
  }
  return true;
}

// Closes the master and waits up to 1 s for the child to end.
void TakeTerminalAway() {
  int64_t cpuAtClose = CpuMs();
  close(master);
  int64_t end = PtyNowMs() + 1000;
  int status = 0;
  rusage usage{};
  while (PtyNowMs() < end) {
    if (wait4(child, &status, WNOHANG, &usage) == child) {
      childReaped = true;
      Report("ended_within_1s", "yes");
      if (WIFEXITED(status)) Report("exit_status", std::to_string(WEXITSTATUS(status)));
      if (WIFSIGNALED(status)) Report("killed_by_signal", std::to_string(WTERMSIG(status)));
      int64_t used = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
      Report("cpu_after_close_over_50ms", used - cpuAtClose > 50 ? "yes" : "no");
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Report("ended_within_1s", "no");
  Report("cpu_after_close_over_50ms", CpuMs() - cpuAtClose > 50 ? "yes" : "no");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 != 1 ||
      (std::strcmp(argv[1], "blocked") != 0 && std::strcmp(argv[1], "no-ctty") != 0)) {
    std::fprintf(stderr, "usage: pty_hangup_probe blocked|no-ctty PROGRAM [MARKER KEYS]...\n");
    return 2;
  }
  if (!OpenTerminal()) {
    std::perror("pty_hangup_probe: no pseudo-terminal");
    return 1;
  }
  child = fork();
  if (child < 0) return 1;
  if (child == 0) RunProgram(std::strcmp(argv[1], "blocked") == 0, argv[2]);

  if (TypeAfterMarkers((argc - 3) / 2, argv + 3)) {
    Report("keys_typed", "yes");
    int64_t idleFrom = CpuMs();
    ReadFor(2000, nullptr);
    int64_t idleCpu = CpuMs() - idleFrom;
    childReaped = waitpid(child, nullptr, WNOHANG) == child;
    Report("running_after_2s", childReaped ? "no" : "yes");
    Report("idle_cpu_over_10ms", idleCpu > 10 ? "yes" : "no");
    if (!childReaped) TakeTerminalAway();
  }
  // A child that did not end in time goes now.
  if (!childReaped) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  return 0;
}
