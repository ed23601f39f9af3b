// SPDX-License-Identifier: MIT
#pragma once
// kytcfg --recover: the recovery files of the folder from a script. It
// prints what each would change, saves the newest of each file into the
// set (--apply: all five files or none, under the lock, then the files
// taken in are removed) or removes them (--discard). A file that is not
// kytcfg's is named on stderr and left alone.
#include "app/command_line.h"

int RunRecoverCommand(const CommandLine& line);
