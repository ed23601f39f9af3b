// SPDX-License-Identifier: MIT
#pragma once
// Changes kept when the program ends in a way the user did not choose (the
// terminal went away, a signal, the time limit): each file whose lines
// differ from those read is written beside it as NAME.save, a new private
// file that never replaces one of the script's.
#include <string>
#include <vector>

#include "platform/short_text.h"

// Set when the user ends the program from the menu, saving or not; such an
// end keeps nothing, and neither does Ctrl-C (exit code 255).
extern bool UserChoseTheEnd;

// One line for stderr per recovery file written or not written, for the
// program to show once the terminal is back to normal.
extern std::vector<std::string> RecoveryNotes;

// The recovery file's name for a file of the set: NAME.save, then
// NAME.save.2, NAME.save.3 ... for the later attempts, when the earlier
// names are taken. Empty when it would name no file of this folder.
ShortText RecoveryFileName(const ShortText& fileName, int attempt);

// The exit handler: keeps the changes unless the end was the user's choice.
// Pushed once the script's files have been read.
void KeepUnsavedChanges();
