// SPDX-License-Identifier: MIT
#pragma once
// Going back to the set the last save replaced, which every save keeps as
// NAME.old beside each file.
#include "app/command_line.h"

// Swaps the set and the NAME.old set, all or nothing, under the lock: the
// set replaced becomes the NAME.old set, so a second --undo redoes. With
// --dry-run it prints the lines that would change and writes nothing. No
// NAME.old set (no KYT.CFG.old), or one that is not whole: a message, exit
// 1, nothing touched.
int RunUndoCommand(const CommandLine& line);

// On stderr: the save stood, but keeps no previous set to go back to.
void SayNoPreviousSetKept();
