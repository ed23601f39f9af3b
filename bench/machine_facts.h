// SPDX-License-Identifier: MIT
#pragma once
// Which machine a benchmark ran on, and how busy it was: the figures of
// one machine say little without it.
#include <string>

// The processor's model, how many processors this process may use, and
// the kernel's release, in one line.
std::string MachineLine();
// The load average of the last minute, as /proc/loadavg has it ("?"
// where it cannot be read).
std::string LoadAverageNow();
