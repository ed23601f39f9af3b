// SPDX-License-Identifier: MIT
#pragma once
// Changes kept when the program ends in a way the user did not choose (the
// terminal went away, a signal, the time limit): each file whose lines
// differ from those read is written beside it as NAME.save, a new private
// file that never replaces one of the script's.
#include <string>
#include <string_view>
#include <vector>

#include "platform/short_text.h"

// Set when the user ends the program from the menu, saving or not; such an
// end keeps nothing, and neither does Ctrl-C (exit code 255).
extern bool UserChoseTheEnd;

// One line for stderr per recovery file written or not written, for the
// program to show once the terminal is back to normal.
extern std::vector<std::string> RecoveryNotes;

// The DOS error of a change that could not be kept (no recovery file could
// be written): the program ends with it instead of the exit code of its
// end, which would say the changes were kept. 0 while nothing was lost.
extern int RecoveryLostError;

// The highest generation a recovery file's name can carry: nine digits,
// so that a number read from a name never overflows.
constexpr int MostRecoveryGenerations = 999'999'999;

// The recovery file's name for a file of the set: NAME.save for the first
// generation, then NAME.save.2, NAME.save.3 ... Empty when it would name no
// file of this folder (or be cut at 255 bytes).
ShortText RecoveryFileName(const ShortText& fileName, int generation);
// The generation an entry of the folder is a recovery file of fileName in
// (names matched without regard to ASCII case); 0 when it is none.
int RecoveryGeneration(std::string_view entry, const ShortText& fileName);

// The exit handler: keeps the changes unless the end was the user's choice.
// Pushed once the script's files have been read.
void KeepUnsavedChanges();
