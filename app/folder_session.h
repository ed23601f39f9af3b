// SPDX-License-Identifier: MIT
#pragma once
// The script's folder for one run, whether on the screen or from the
// command line: one kytcfg at a time, and what an interrupted save left put
// right before anything is read.

// Takes the lock on the current folder, then repairs an interrupted save.
// Says on stderr what it found; returns 0 to go on, or the exit code to end
// with: 2 when another kytcfg edits the folder, the DOS error number when
// the folder could not be locked or repaired.
int TakeScriptFolder();
