// SPDX-License-Identifier: MIT
#pragma once
// The commands that read and set lines by name, without a terminal: the
// same loading, the same lock and the same all-or-nothing save as the
// screens. Each runs in the current folder and returns the exit code, its
// messages on stderr.
#include "app/command_line.h"

int RunListCommand(const CommandLine& line);
int RunGetCommand(const CommandLine& line);
// Assignments apply in the order given, except that a new movement file
// name applies first, with the reload the screen's field B does, so that a
// movement line set in the same call is kept.
int RunSetCommand(const CommandLine& line);

// The lock, an interrupted save put right, and the files read as start-up
// reads them: 0, or the exit code with its message said.
int TakeAndLoad();
// The save of quitting with a change: all five files, or none, its
// run-time error and what a failed one left said on stderr. Returns the
// error number of a failed save, 0 when it was written.
int SaveAndReport();
