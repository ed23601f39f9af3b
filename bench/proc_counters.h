// SPDX-License-Identifier: MIT
#pragma once
// What the kernel counts for a running process, read from /proc.
#include <sys/types.h>

#include <cstdint>

struct ProcessCounters {
  bool valid = false;
  int64_t cpuTicks = 0;         // user + system time, in clock ticks (/proc/PID/stat)
  int64_t runtimeNs = -1;       // time on a processor (/proc/PID/schedstat), -1 if absent
  int64_t contextSwitches = 0;  // voluntary + nonvoluntary, over every thread
  int64_t peakResidentKb = 0;   // VmHWM
};

ProcessCounters ReadProcessCounters(pid_t pid);
int64_t ClockTicksPerSecond();
// The time the process (every thread) has been on a processor, in
// microseconds; -1 where /proc does not say.
double ProcessorUs(pid_t pid);
