// SPDX-License-Identifier: MIT
#pragma once
// The save when the user quits from the main menu, which loses no edit:
// a file that another program changed since it was read is overwritten
// only when the user says so, and a save that fails leaves the program
// running. Both ask on rows 21 to 24, under the main menu, which stays on
// the screen.
#include <cstdint>

enum class QuitSave : uint8_t {
  Saved,       // the five files are written
  BackToMenu,  // nothing was written; the menu runs on
};

// Asks about each file changed on disk, then saves. After a failure it
// shows what failed and asks again: try again, back to the menu, or quit
// without saving, which ends the program with the DOS error number as its
// exit code (after the exit screen, without "Changes saved.").
QuitSave SaveOnQuitting();
