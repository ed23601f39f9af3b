// SPDX-License-Identifier: MIT
#pragma once
// Reading the script's set of the current folder without its lock, and so
// without waiting for a screen that has the folder open: nothing is
// changed, and the set read is never one half saved.

// Reads the set into the tables as start-up reads it (the lines, the
// movement file named by KYT.CFG). A save in progress is waited for
// briefly; a save that was interrupted, whose repair the next --set or
// screen start makes, is not read: that is said on stderr. Returns 0, or
// the exit code with its message said. Call it again after a chdir to read
// the set of another folder.
int ReadScriptSetUnlocked();

// Runs reader (which reads the folder and returns an exit code) until it
// ran while no save replaced any file, at most for a short while. Returns
// what reader returned, or ExitBadUsage with a message when a save that is
// in progress or was interrupted stays; evenIfInterrupted: reader runs
// then too (it reports the interrupted save itself).
int ReadWhileNoSaveRuns(int (*reader)(), bool evenIfInterrupted);
