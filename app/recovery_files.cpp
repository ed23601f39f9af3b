// SPDX-License-Identifier: MIT
#include "app/recovery_files.h"

#include <iterator>
#include <string>

#include "app/script_files.h"
#include "platform/exit_codes.h"
#include "platform/file_services.h"
#include "platform/own_files.h"
#include "platform/program_end.h"

bool UserChoseTheEnd = false;
std::vector<std::string> RecoveryNotes;
int RecoveryLostError = 0;

namespace {

constexpr std::string_view SaveSuffix = ".save";
// A name taken between the look at the folder and the create (another
// process, or a spelling the look missed) sends the create on to the next
// number; so many in a row mean something keeps taking them.
constexpr int CreateAttempts = 100;

// A generation as written after ".save.": 2 and up, no leading zero, at
// most nine digits; 0 for anything else.
int GenerationNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 9 || digits[0] == '0') return 0;
  int number = 0;
  for (char digit : digits) {
    if (digit < '0' || digit > '9') return 0;
    number = number * 10 + (digit - '0');
  }
  return number >= 2 ? number : 0;
}

// The generation a new recovery file of fileName takes: one past the
// highest in the folder, so that the highest is always the newest. Past
// the last number, the lowest one free (the folder cannot hold them all).
int NextGeneration(const ShortText& fileName) {
  int errorNumber = 0;
  std::vector<std::string> names = CurrentFolderNames(errorNumber);
  std::vector<bool> lowTaken(names.size() + 2, false);
  int highest = 0;
  for (const std::string& name : names) {
    int generation = RecoveryGeneration(name, fileName);
    if (generation > highest) highest = generation;
    if (generation > 0 && generation < static_cast<int>(lowTaken.size()))
      lowTaken[generation] = true;
  }
  if (highest < MostRecoveryGenerations) return highest + 1;
  int free = 1;
  while (lowTaken[free]) ++free;
  return free;
}

void SayLost(const ShortText& fileName, const ShortText& tried, int errorNumber) {
  RecoveryLostError = errorNumber;
  std::string where = tried.Empty() ? "no recovery file name is left for it"
                                    : EscapedFileName(tried) + " could not be written";
  RecoveryNotes.push_back("kytcfg: changes not saved to " + EscapedFileName(fileName) +
                          " are lost: " + where + ": error " + std::to_string(errorNumber) + " (" +
                          DosErrorMeaning(errorNumber) + ")");
}

void KeepLinesOf(const ScriptFile& file) {
  ShortText fileName = NameOnDisk(ScriptFileName(file, FileUse::ReadOrWrite));
  std::string bytes = FileBytesOf(file);
  int generation = NextGeneration(fileName);
  ShortText name;
  int errorNumber = DosFileExists;
  for (int attempt = 0; attempt < CreateAttempts && errorNumber == DosFileExists; ++attempt) {
    name = RecoveryFileName(fileName, generation + attempt);
    if (name.Empty()) {
      SayLost(fileName, name, DosPathNotFound);
      return;
    }
    errorNumber = CreatePrivateFile(name, bytes);
  }
  if (errorNumber != 0) {
    SayLost(fileName, name, errorNumber);
    return;
  }
  RecoveryNotes.push_back("kytcfg: changes not saved to " + EscapedFileName(fileName) +
                          " are kept in " + EscapedFileName(name));
}

}  // namespace

ShortText RecoveryFileName(const ShortText& fileName, int generation) {
  if (generation < 1 || generation > MostRecoveryGenerations) return ShortText();
  std::string name = fileName.String() + std::string(SaveSuffix);
  if (generation > 1) name += "." + std::to_string(generation);
  // Cut at 255 bytes, a name could lose its ending: then it is no name.
  if (name.size() > static_cast<size_t>(ShortText::Capacity)) return ShortText();
  // Never a file that is there (the file is created new), so never one of
  // the script's: their names do not end in ".save".
  if (!IsPlainFileName(ShortText(name))) return ShortText();
  return ShortText(name);
}

int RecoveryGeneration(std::string_view entry, const ShortText& fileName) {
  std::string_view base = fileName.View();
  size_t stem = base.size() + SaveSuffix.size();
  if (base.empty() || entry.size() < stem) return 0;
  if (!NamesMatch(entry.substr(0, base.size()), base)) return 0;
  if (!NamesMatch(entry.substr(base.size(), SaveSuffix.size()), SaveSuffix)) return 0;
  if (entry.size() == stem) return 1;
  if (entry[stem] != '.') return 0;
  return GenerationNumber(entry.substr(stem + 1));
}

void KeepUnsavedChanges() {
  if (UserChoseTheEnd || EndingExitCode == ExitCtrlBreak) return;
  for (int i = 0; i < static_cast<int>(std::size(ScriptFiles)); ++i) {
    if (LinesChangedSinceRead(i)) KeepLinesOf(ScriptFiles[i]);
  }
}
