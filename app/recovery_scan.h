// SPDX-License-Identifier: MIT
#pragma once
// The recovery files an earlier run left beside the script's files, found
// when the set is read: which file each keeps lines of, whether it is one
// kytcfg wrote (anything else is named and never read or removed), the
// newest of each file (offered) and the older ones (named), and how many
// of its lines differ from the file. Taking them in makes their lines
// edits of this run; removing them removes only files found here.
#include <cstdint>
#include <string>
#include <vector>

#include "app/script_file_set.h"
#include "platform/file_services.h"
#include "platform/own_files.h"

enum class RecoveryRole : uint8_t {
  Offered,  // the newest of its file: taken in by R and --recover --apply
  Older,    // an older generation of a file that has a newer one
  Refused,  // not a file kytcfg writes: never read, never removed
};

struct FoundRecovery {
  ShortText name;        // as the folder spells it
  int fileIndex = 0;     // in ScriptFiles
  ShortText scriptName;  // the file it keeps lines of (the movement file's may be a new name)
  int generation = 0;
  RecoveryRole role = RecoveryRole::Refused;
  OwnFile check;
  FileIdentity identity;
  // Counted from 1, as the file's own table: the lines kept, and those of
  // the file they are compared with. Empty for a refused file, so that a
  // folder full of planted names costs little.
  std::vector<ScriptLine> lines;
  std::vector<ScriptLine> fileLines;
  int differing = 0;
};

// Offered ones first, in the order of the files, then the older ones, then
// those refused.
extern std::vector<FoundRecovery> FoundRecoveries;
// The DOS error of a folder FindRecoveryFiles could not list (it can be
// searched but not read), 0 when it could: then "none found" is not known.
extern int RecoveryListingError;

// Looks through the folder for recovery files of the set as the tables
// hold it now (read at start-up). Every one of kytcfg's is read whole.
void FindRecoveryFiles();
void ForgetRecoveryFiles();
int CountOf(RecoveryRole role);

// R: the offered files' lines into the tables, KYT.CFG's first (a new
// movement name reloads the movement lines, as field B does). Returns
// whether any line changed.
bool TakeInOfferedRecoveries();
// Whether TakeInOfferedRecoveries ran in this run (its files are removed
// once a save succeeded), and whether it changed a line (then the main
// menu starts with ChangesMade on, as after an edit).
extern bool RecoveriesTakenIn;
extern bool RecoveredLinesChanged;

// What became of one file RemoveRecoveries tried to remove.
struct RecoveryRemoval {
  bool removed = false;
  std::string note;  // "removed NAME", or why not
};
// Removes the files of the given roles (never a refused one) and returns a
// removal for each.
std::vector<RecoveryRemoval> RemoveRecoveries(bool olderToo);

// "KYT.CFG.save: 3 lines differ from KYT.CFG", "...: older than ...",
// "...: a symbolic link; never read": what a message says of one.
std::string RecoveryDescription(const FoundRecovery& found);
