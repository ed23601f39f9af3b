// SPDX-License-Identifier: MIT
#include "bench/proc_counters.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Fields 14 and 15 of /proc/PID/stat are utime and stime. The command name
// (field 2) may hold spaces, so counting starts after its closing bracket.
bool ReadCpuTicks(const std::string& statPath, int64_t& ticks) {
  std::ifstream in(statPath);
  std::string line;
  if (!std::getline(in, line)) return false;
  // The last bracket is sought because the name itself may contain one.
  size_t close = line.rfind(')');
  if (close == std::string::npos) return false;
  // Skips the bracket and the space. In "42 (a b) S 1" the rest starts at "S", which is field 3,
  // hence the loop's first index.
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  int64_t utime = 0;
  int64_t stime = 0;
  for (int index = 3; index <= 15 && fields >> field; ++index) {
    if (index == 14) utime = std::stoll(field);
    if (index == 15) stime = std::stoll(field);
  }
  ticks = utime + stime;
  return true;
}

int64_t StatusValue(const std::string& statusPath, const std::string& key) {
  std::ifstream in(statusPath);
  std::string line;
  while (std::getline(in, line)) {
    // The colon must follow directly, so a key does not match a longer name that starts with it.
    // For "VmHWM: 5120 kB" the number read is 5120, as stoll skips the blanks and stops at the
    // unit.
    if (line.compare(0, key.size(), key) == 0 && line.size() > key.size() &&
        line[key.size()] == ':') {
      return std::stoll(line.substr(key.size() + 1));
    }
  }
  return 0;
}

// The first number in schedstat is the time spent on the processor. -1 keeps an unreadable file
// apart from a thread that has not run yet.
int64_t ScheduledNs(const std::string& path) {
  std::ifstream in(path);
  int64_t ns = -1;
  if (!(in >> ns)) return -1;
  return ns;
}

}  // namespace

int64_t ClockTicksPerSecond() { return sysconf(_SC_CLK_TCK); }

ProcessCounters ReadProcessCounters(pid_t pid) {
  ProcessCounters counters;
  const std::string base = "/proc/" + std::to_string(pid);
  if (!ReadCpuTicks(base + "/stat", counters.cpuTicks)) return counters;
  counters.peakResidentKb = StatusValue(base + "/status", "VmHWM");
  std::error_code error;
  int64_t runtime = 0;
  bool haveRuntime = false;
  // The switch counts and run times are per thread, so they are summed over the task folder.
  // Threads that have already ended are not in it, so a later sum can be lower than an earlier
  // one.
  for (const auto& task : std::filesystem::directory_iterator(base + "/task", error)) {
    const std::string path = task.path().string();
    counters.contextSwitches += StatusValue(path + "/status", "voluntary_ctxt_switches") +
                                StatusValue(path + "/status", "nonvoluntary_ctxt_switches");
    int64_t ns = ScheduledNs(path + "/schedstat");
    if (ns >= 0) {
      runtime += ns;
      haveRuntime = true;
    }
  }
  // Set only if at least one thread gave a time, so that missing data does not pass for zero.
  if (haveRuntime) counters.runtimeNs = runtime;
  counters.valid = true;
  return counters;
}

double ProcessorUs(pid_t pid) {
  const int64_t ns = ReadProcessCounters(pid).runtimeNs;
  return ns < 0 ? -1 : static_cast<double>(ns) / 1e3;
}
