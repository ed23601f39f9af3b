// SPDX-License-Identifier: MIT
#pragma once
// A terminal type's entry of the terminfo database, read from its compiled
// file (the format tic writes, term(5)), and the parameterised strings of
// an entry filled in. The presenter reads one entry at start; nothing here
// touches the terminal.
#include <cstdint>
#include <string>
#include <vector>

struct TerminfoEntry {
  std::vector<bool> flags;               // by the standard order of booleans
  std::vector<int32_t> numbers;          // -1 where absent
  std::vector<int32_t> strings;          // offsets into text, -1 where absent
  std::vector<std::string> extended;     // the names of the entry's own strings...
  std::vector<int32_t> extendedStrings;  // ... and their offsets into text
  std::string text;                      // every string, NUL after each
};

// The terminfo folders searched, in order: $TERMINFO, ~/.terminfo, the
// folders of $TERMINFO_DIRS (an empty one stands for the system's), else
// the system's. A program run with more rights than its user ignores the
// environment's.
std::vector<std::string> TerminfoFolders();

// Reads the entry of terminalType from the first of the folders that has
// it; false with a reason when none has, or the file is no entry.
bool ReadTerminfoEntry(const char* terminalType, const std::vector<std::string>& folders,
                       TerminfoEntry& entry, std::string& whyNot);

// The entry in the bytes of a compiled file; false when they are none.
// A new entry is a new terminal: the static variables start again at zero.
bool ParseTerminfoEntry(const std::string& bytes, TerminfoEntry& entry);

// A standard capability by its place in the standard order of its kind,
// and a string of the entry's own by its name: nullptr, false or -1 when
// the entry lacks it or cancels it.
const char* TerminfoStringAt(const TerminfoEntry& entry, int index);
bool TerminfoFlagAt(const TerminfoEntry& entry, int index);
int TerminfoNumberAt(const TerminfoEntry& entry, int index);
const char* TerminfoExtendedString(const TerminfoEntry& entry, const char* name);

// A string capability by its short name (as infocmp shows it), for a name of the
// capability table (capability_table.h); a string not in it is looked for
// among the entry's own.
const char* TerminfoString(const TerminfoEntry& entry, const char* name);

// A parameterised string with its parameters (at most two, both numbers)
// filled in, by the stack language of terminfo: "%p1%d" and the rest.
std::string ExpandTerminfoParameters(const std::string& format, int first, int second);
// The static variables (%PA to %PZ) keep their values from one expansion
// to the next and belong to the terminal: they are zero when its entry is
// read, as a terminal library zeroes them when it sets a terminal up.
void ResetTerminfoStaticVariables();
