// SPDX-License-Identifier: MIT
#pragma once
// The commands that read and set lines by name, without a terminal: the
// same loading, the same lock and the same all-or-nothing save as the
// screens. Each runs in the current folder and returns the exit code, its
// messages on stderr.
#include <string>
#include <vector>

#include "app/changed_lines.h"
#include "app/command_line.h"
#include "app/field_names.h"

// --list [PREFIX...]: each line once; --names prints the names alone and
// reads no file.
int RunListCommand(const CommandLine& line);
int RunGetCommand(const CommandLine& line);
// Assignments apply in the order given (--from's lines first), except that
// a new movement file name applies first, with the reload the screen's
// field B does, so that a movement line set in the same call is kept. One
// that changes no byte writes nothing.
int RunSetCommand(const CommandLine& line);
// Opens the list --set --from names, before the folder is entered, since
// its name is relative to where kytcfg was started (as --diff's is); false
// with the message said when it cannot be read.
bool OpenListToSet(const CommandLine& line);
// --diff: `target` is a descriptor of the other folder, or of a list in
// --list format, opened before the current folder was entered. 0 when no
// value differs, 1 when some do, as diff(1).
int RunDiffCommand(const CommandLine& line, int target);

// What the commands share.
// The lock, an interrupted save put right, and the files read as start-up
// reads them: 0, or the exit code with its message said.
int TakeAndLoad();
// The line of a name, or nullptr with the message said.
const NamedLine* NamedOrSaid(const std::string& name, const char* option);
// The value of a line is shown as stars.
bool ShownHidden(const NamedLine& named, bool showSecrets);
// The current folder, the first member of each JSON document.
std::string JsonFolderMember();
void PrintLine(const std::string& text);
// The keys of a JSON document of value pairs: its array's, and each pair's two values'.
struct PairKeys {
  const char* array;
  const char* first;
  const char* second;
};
// Value pairs (a dry run's changes, --diff's differences) one PairReport a
// line, or with --json one document: `members`, then the array of pairs.
void PrintPairs(const std::vector<ValuePair>& pairs, const CommandLine& line,
                const std::string& members, const PairKeys& keys);
// The changes a save would make (old and new value) in this folder, as a
// dry run prints them.
void PrintChanges(const std::vector<ValuePair>& changes, const CommandLine& line);
// The save of quitting with a change: all five files, or none, its
// run-time error and what a failed one left said on stderr. Returns the
// error number of a failed save, 0 when it was written.
int SaveAndReport();
