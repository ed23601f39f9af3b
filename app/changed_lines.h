// SPDX-License-Identifier: MIT
#pragma once
// The lines that differ from what was loaded, one report line each:
// the line's name, a tab, the old value, a tab, the new value, each value
// as --list shows it.
#include <string>
#include <vector>

#include "app/field_names.h"

// Two values of one line: what was loaded and what it is now, or those of
// two sets that --diff compares.
struct ValuePair {
  const NamedLine* named;  // under the name --list shows
  ScriptLine first;
  ScriptLine second;
};

// Every line that differs from what was loaded, in the order of --list.
std::vector<ValuePair> ChangedLines();
// NAME, a tab, the first value, a tab, the second, as ChangedLineReports
// writes them; secret lines' values as stars unless showSecrets.
std::string PairReport(const ValuePair& pair, bool showSecrets);
std::vector<std::string> ChangedLineReports(bool showSecrets);

// Whether the screen program that ended with this exit code saved what was
// changed: it quit normally with saving on, and nothing is left unsaved; or
// its save on quitting was completed before a signal ended it.
bool SavedAtTheEnd(int exitCode);
// The save on quitting was written (a signal may still end the run after it).
extern bool SavedOnQuitting;
