// SPDX-License-Identifier: MIT
#include "app/recovery_scan.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "app/recovery_files.h"
#include "app/script_files.h"

// Finds the recovery files that belong to the script's files, ranks them, and on request copies
// their lines into the script tables or removes them from the folder. FindRecoveryFiles comes
// first, once the script's files are read, and fills FoundRecoveries, on which the other calls
// work. For each script file at most one entry is offered, the newest that passed the ownership
// check; the rest are older or refused. Taking in changes the tables alone, so removing the files
// is a separate, later call.
std::vector<FoundRecovery> FoundRecoveries;
// Lets the recover command tell a folder that could not be listed from one that holds no recovery
// files.
int RecoveryListingError = 0;
// Set by every take-in, even one that alters nothing; RecoveredLinesChanged says whether a line
// really changed.
bool RecoveriesTakenIn = false;
bool RecoveredLinesChanged = false;

namespace {

// The subtraction gives an index only because FileOf refers to an element of ScriptFiles itself; a
// reference to a copy would break it.
int IndexOf(ScriptFileId id) { return static_cast<int>(&FileOf(id) - ScriptFiles); }

// The longest file kytcfg writes of count lines: each at most 255 bytes
// and CR LF.
off_t LongestWritten(int count) { return static_cast<off_t>(count) * (ShortText::Capacity + 2); }

// Lines count from 1, so slot 0 is skipped. Both vectors must have the same length, which FindFor
// ensures by calling this for Own files after filling fileLines.
int CountDiffering(const FoundRecovery& found) {
  int differing = 0;
  for (size_t i = 1; i < found.lines.size(); ++i) {
    if (!(found.lines[i] == found.fileLines[i])) ++differing;
  }
  return differing;
}

void ReadFound(FoundRecovery& found, int count) {
  FileReader reader;
  // The size limit follows from the line count: for 10 lines it is 10 * (255 + 2) = 2570 bytes.
  found.check = OpenOwnFile(reader, found.name.String(), LongestWritten(count));
  if (found.check.verdict != OwnFileVerdict::Own) return;
  // Kept for RemoveRecoveries, which passes it on so that another file put under the same name
  // since is left alone.
  found.identity = reader.identity;
  // Reading goes into a local vector that is moved into found only on success, so a failed read
  // leaves found.lines empty.
  std::vector<ScriptLine> lines(static_cast<size_t>(count) + 1);
  int errorNumber = ReadOpenedLines(reader, lines.data(), count);
  if (errorNumber != 0) {
    found.check = {OwnFileVerdict::Unreadable, errorNumber};
    return;
  }
  found.lines = std::move(lines);
}

// Every recovery file of scriptName in the folder's names; fileLines are
// what its lines are compared with.
void FindFor(int fileIndex, const ShortText& scriptName, const ScriptLine* fileLines,
             const std::vector<std::string>& names) {
  // The movement file's name comes from a line of KYT.CFG and may be no plain file name; nothing
  // in this folder is then searched for it.
  if (!IsPlainFileName(scriptName)) return;
  const int count = ScriptFiles[fileIndex].count;
  for (const std::string& entry : names) {
    int generation = RecoveryGeneration(entry, scriptName);
    if (generation == 0) continue;
    FoundRecovery found;
    found.name = ShortText(entry);
    found.fileIndex = fileIndex;
    found.scriptName = scriptName;
    found.generation = generation;
    ReadFound(found, count);
    // A file that went away after the folder was listed is dropped and not shown as refused.
    if (found.check.verdict == OwnFileVerdict::Gone) continue;
    if (found.check.verdict == OwnFileVerdict::Own) {
      // Copied, because FindRecoveryFiles may pass a local array, and a take-in later overwrites
      // the tables. The end is exclusive, so count + 1 covers slots 0 to count.
      found.fileLines.assign(fileLines, fileLines + count + 1);
      found.differing = CountDiffering(found);
    }
    FoundRecoveries.push_back(std::move(found));
  }
}

bool SameName(const ShortText& a, const ShortText& b) { return NamesMatch(a.View(), b.View()); }

// The newest of kytcfg's own files for a file (for the movement file,
// among those of the name the set will have); nullptr when there is none.
FoundRecovery* NewestOwn(int fileIndex, const ShortText* scriptName) {
  // Points into FoundRecoveries, so the result is good only until that vector grows or is sorted.
  FoundRecovery* newest = nullptr;
  for (FoundRecovery& found : FoundRecoveries) {
    if (found.fileIndex != fileIndex || found.check.verdict != OwnFileVerdict::Own) continue;
    if (scriptName != nullptr && !SameName(found.scriptName, *scriptName)) continue;
    if (newest == nullptr || found.generation > newest->generation) newest = &found;
  }
  return newest;
}

// The movement file's name once KYT.CFG's offered lines are taken in.
ShortText MovementNameAfterTakeIn() {
  const ScriptFile& movements = FileOf(ScriptFileId::Movements);
  // Roles are not assigned yet when this runs, so the verdict and generation decide. AssignRoles
  // makes the same pick for KYT.CFG.
  const FoundRecovery* config = NewestOwn(IndexOf(ScriptFileId::Config), nullptr);
  if (config == nullptr) return ScriptFileName(movements, FileUse::ReadOrWrite);
  return config->lines[MovementNameLine] + ShortText(movements.extension);
}

// The lines of a movement file that the tables do not hold: a new name
// from a KYT.CFG kept. Empty lines when it is not there or not readable.
void ReadOtherMovementFile(const ShortText& name, ScriptLine* lines) {
  // Blanked first, so that each early return leaves empty lines; after a failed read they are
  // blanked again, since some may have been filled.
  for (int i = 1; i <= MovementLineCount; ++i) lines[i] = ScriptLine();
  if (!IsPlainFileName(name)) return;
  FileReader reader;
  if (OpenFileReader(reader, name) != 0) return;
  if (ReadOpenedLines(reader, lines, MovementLineCount) != 0) {
    for (int i = 1; i <= MovementLineCount; ++i) lines[i] = ScriptLine();
  }
}

void AssignRoles() {
  ShortText movementName = MovementNameAfterTakeIn();
  for (FoundRecovery& found : FoundRecoveries) {
    // Every own file starts as Older; the next loop raises one per script file to Offered.
    found.role =
        found.check.verdict == OwnFileVerdict::Own ? RecoveryRole::Older : RecoveryRole::Refused;
  }
  for (int i = 0; i < static_cast<int>(std::size(ScriptFiles)); ++i) {
    bool movements = ScriptFiles[i].id == ScriptFileId::Movements;
    FoundRecovery* newest = NewestOwn(i, movements ? &movementName : nullptr);
    if (newest != nullptr) newest->role = RecoveryRole::Offered;
  }
  // Sorted last, because sorting moves the entries that NewestOwn's pointers refer to. Generations
  // 1, 3 and 2 of one file end as 3 offered, then 2 and 1 as older.
  std::ranges::stable_sort(FoundRecoveries, [](const FoundRecovery& a, const FoundRecovery& b) {
    if (a.role != b.role) return a.role < b.role;
    if (a.fileIndex != b.fileIndex) return a.fileIndex < b.fileIndex;
    return a.generation > b.generation;
  });
}

}  // namespace

void FindRecoveryFiles() {
  FoundRecoveries.clear();
  RecoveriesTakenIn = false;
  RecoveredLinesChanged = false;
  std::vector<std::string> names = CurrentFolderNames(RecoveryListingError);
  for (int i = 0; i < static_cast<int>(std::size(ScriptFiles)); ++i) {
    const ScriptFile& file = ScriptFiles[i];
    FindFor(i, ScriptFileName(file, FileUse::ReadOrWrite), file.lines, names);
  }
  // A run that changed the movement name kept the new name's lines beside
  // the file of that name.
  ShortText current = ScriptFileName(FileOf(ScriptFileId::Movements), FileUse::ReadOrWrite);
  ShortText renamed = MovementNameAfterTakeIn();
  // Names that differ only in case count as the same: RecoveryGeneration ignores case too, so a
  // second search would list the same files twice.
  if (!SameName(current, renamed)) {
    ScriptLine lines[MovementLineCount + 1];
    ReadOtherMovementFile(renamed, lines);
    FindFor(IndexOf(ScriptFileId::Movements), renamed, lines, names);
  }
  AssignRoles();
}

// Drops the findings and both flags; the files in the folder and lines already taken into the
// tables stay.
void ForgetRecoveryFiles() {
  FoundRecoveries.clear();
  RecoveriesTakenIn = false;
  RecoveredLinesChanged = false;
}

int CountOf(RecoveryRole role) {
  return static_cast<int>(std::ranges::count(FoundRecoveries, role, &FoundRecovery::role));
}

bool TakeInOfferedRecoveries() {
  bool changed = false;
  RecoveriesTakenIn = true;
  // In the order of the files: KYT.CFG first, since its movement name says
  // which movement file the movement lines belong to.
  for (int i = 0; i < static_cast<int>(std::size(ScriptFiles)); ++i) {
    for (const FoundRecovery& found : FoundRecoveries) {
      if (found.role != RecoveryRole::Offered || found.fileIndex != i) continue;
      const ScriptFile& file = ScriptFiles[i];
      // Compared before the copy below, after which the two names would be equal.
      bool newMovementName = file.id == ScriptFileId::Config &&
                             !(file.lines[MovementNameLine] == found.lines[MovementNameLine]);
      for (int line = 1; line <= file.count; ++line) {
        if (!(file.lines[line] == found.lines[line])) changed = true;
        file.lines[line] = found.lines[line];
      }
      // Has to happen before the movement file's turn, so that its recovered lines are laid over
      // the reloaded ones.
      if (newMovementName) ReloadMovementFile();
    }
  }
  RecoveredLinesChanged = changed;
  return changed;
}

// Returns one note per file tried; refused files get none. With one offered and two older files,
// false tries one and true tries three. FoundRecoveries is not changed, so entries stay listed
// after their files are gone.
std::vector<RecoveryRemoval> RemoveRecoveries(bool olderToo) {
  std::vector<RecoveryRemoval> notes;
  for (const FoundRecovery& found : FoundRecoveries) {
    if (found.role == RecoveryRole::Refused) continue;
    if (found.role == RecoveryRole::Older && !olderToo) continue;
    int errorNumber = RemoveOwnFile(found.name.String(), found.identity);
    std::string name = EscapedFileName(found.name);
    // DosFileExists stands apart from the other errors: here it means that the name now belongs to
    // a different file.
    if (errorNumber == 0) {
      notes.push_back({true, "removed " + name});
    } else if (errorNumber == DosFileExists) {
      notes.push_back({false, name + " is no longer the file that was read; left alone"});
    } else {
      notes.push_back(
          {false, name + " could not be removed: error " + std::to_string(errorNumber)});
    }
  }
  return notes;
}

std::string RecoveryDescription(const FoundRecovery& found) {
  std::string name = EscapedFileName(found.name);
  if (found.role == RecoveryRole::Refused) {
    return name + ": " + OwnFileVerdictText(found.check.verdict) +
           ", not a recovery file kytcfg wrote; never read, left alone";
  }
  // An own file may differ in no line at all, which reads "0 lines differ".
  std::string lines =
      found.differing == 1 ? "1 line differs" : std::to_string(found.differing) + " lines differ";
  std::string said = name + ": changes kept by an earlier run, " + lines + " from " +
                     EscapedFileName(found.scriptName);
  if (found.role == RecoveryRole::Older) said += "; an older one";
  return said;
}
