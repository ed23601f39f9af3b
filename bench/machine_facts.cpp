// SPDX-License-Identifier: MIT
#include "bench/machine_facts.h"

#include <sched.h>
#include <sys/utsname.h>

#include <fstream>

namespace {

// Takes the first "model name" line only, so further processors are not listed. The text after the
// colon and its spaces is the result: "model name : X1" gives "X1".
std::string ProcessorModel() {
  std::ifstream info("/proc/cpuinfo");
  std::string line;
  while (std::getline(info, line)) {
    if (line.rfind("model name", 0) != 0) continue;
    const size_t colon = line.find(':');
    if (colon != std::string::npos) return line.substr(line.find_first_not_of(' ', colon + 1));
  }
  return "an unknown processor";
}

// Counts the affinity mask, not the installed processors: a run pinned to two of eight gives 2. A
// failed call gives 0.
int UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

}  // namespace

std::string MachineLine() {
  utsname names{};
  const std::string kernel = uname(&names) == 0 ? std::string(names.release) : "?";
  return ProcessorModel() + ", " + std::to_string(UsableProcessors()) + " processors, Linux " +
         kernel;
}

std::string LoadAverageNow() {
  std::ifstream loads("/proc/loadavg");
  std::string lastMinute;
  return loads >> lastMinute ? lastMinute : "?";
}
