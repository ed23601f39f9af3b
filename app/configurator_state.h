// SPDX-License-Identifier: MIT
#pragma once
// The configurator's state between runs in one process: harnesses, fuzzers
// and tools that run it again and again start each run from here.

// Every script table empty, the help record zero, no changes made, saving
// on exit, an empty status line: the state of a program just started.
void ResetConfiguratorState();
