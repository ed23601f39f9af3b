// SPDX-License-Identifier: MIT
#pragma once
// The lines that differ from what was loaded, one report line each:
// the line's name, a tab, the old value, a tab, the new value, each value
// escaped as --list writes it.
#include <string>
#include <vector>

// Secret lines show their values as stars unless showSecrets.
std::vector<std::string> ChangedLineReports(bool showSecrets);

// Whether the screen program that ended with this exit code saved what was
// changed: it quit normally with saving on, and nothing is left unsaved; or
// its save on quitting was completed before a signal ended it.
bool SavedAtTheEnd(int exitCode);
// The save on quitting was written (a signal may still end the run after it).
extern bool SavedOnQuitting;
