// SPDX-License-Identifier: MIT
#pragma once
// The Console's start-up values and its step in the exit chain.

// Puts the watchdog and the cursor memory at their start values and hooks
// ConsoleExitStep into the exit chain.
void InitConsole();
void ConsoleExitStep();
