// SPDX-License-Identifier: MIT
#pragma once
// The command line: which folder, and whether to run the screens or one of
// the commands that read and set lines by name.
#include <cstdint>
#include <string>
#include <vector>

enum class RunMode : uint8_t { Screen, Help, Version, List, Get, Set, Check, Diff, Recover, Undo };

// What --recover does with the recovery files: shows what they would
// change, saves them into the set (--apply), or removes them (--discard).
enum class RecoverAction : uint8_t { Show, Apply, Discard };

struct CommandLine {
  RunMode mode = RunMode::Screen;
  std::string folder;                 // empty: the current folder
  std::vector<std::string> operands;  // the prefixes of --list, names of --get, NAME=VALUE of --set
  bool dryRun = false;
  RecoverAction recoverAction = RecoverAction::Show;
  bool showSecrets = false;
  bool valuesFromStdin = false;  // a --set NAME without =VALUE reads its value
  bool byLine = false;           // --by-line: lines named FILE.N, not by their fields
  bool namesOnly = false;        // --names: --list prints the names alone
  bool json = false;             // --json: one JSON document on stdout
  bool fromGiven = false;        // --set --from FILE
  std::string fromFile;          // "-": standard input
  std::string diffTarget;        // --diff: a folder, or a file in --list format
  bool noColour = false;         // --no-color: the screens without colour
  bool mouse = true;             // the screens take clicks (--no-mouse: off)
  std::string error;             // not empty: the arguments were not understood
};

// --help and --version win over everything else given with them; a
// mistake anywhere is reported before anything is done.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// Enters the folder, when one was given. False, with a message naming it in
// `why`, when it is missing, not a folder, or may not be entered.
bool EnterFolder(const std::string& folder, std::string& why);
// An argument as a message shows it: no byte of it reaches the terminal raw.
std::string ArgumentShown(const std::string& argument);
// After an operand of --list, --get or --set that is a folder: where a
// folder goes, as a message adds it; "" for any other operand.
std::string FolderHint(const std::string& operand, const char* option);
