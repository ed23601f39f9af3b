// SPDX-License-Identifier: MIT
#pragma once
// The script's folder for one run, whether on the screen or from the
// command line: one kytcfg at a time, and what an interrupted save left put
// right before anything is read.
#include <string>

// Takes the lock on the current folder. Says on stderr why not; returns 0
// to go on, or the exit code to end with: 2 when another kytcfg edits the
// folder, the DOS error number when the folder could not be locked.
int TakeFolderLock();
// Takes the lock, then repairs an interrupted save, saying on stderr what
// it found. Returns 0 to go on, or the exit code to end with (as
// TakeFolderLock, or the DOS error number of a repair that failed).
int TakeScriptFolder();

// The current folder as messages on stderr name it (its bytes escaped).
std::string FolderShown();
