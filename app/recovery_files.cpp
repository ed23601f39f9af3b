// SPDX-License-Identifier: MIT
#include "app/recovery_files.h"

#include <iterator>
#include <string>

#include "app/script_files.h"
#include "platform/exit_codes.h"
#include "platform/file_services.h"
#include "platform/program_end.h"

bool UserChoseTheEnd = false;
std::vector<std::string> RecoveryNotes;

namespace {

// How many names a recovery file tries before it gives up: earlier
// recovery files are never replaced, so a folder may hold a few.
constexpr int RecoveryAttempts = 9;

// The name the file has in the folder, in its case on disk, so that its
// recovery file stands beside it by name too; as written when it is not
// there.
ShortText NameInFolder(const ShortText& name) {
  if (!IsPlainFileName(name)) return name;
  ResolvedName resolved = ResolveFileName(name, false);
  if (resolved.errorNumber != 0 || resolved.path.empty()) return name;
  return ShortText(resolved.path);
}

void KeepLinesOf(const ScriptFile& file) {
  ShortText fileName = NameInFolder(ScriptFileName(file, FileUse::ReadOrWrite));
  std::string bytes = FileBytesOf(file);
  int errorNumber = DosFileExists;
  for (int attempt = 1; attempt <= RecoveryAttempts && errorNumber == DosFileExists; ++attempt) {
    ShortText name = RecoveryFileName(fileName, attempt);
    if (name.Empty()) {
      errorNumber = DosPathNotFound;
      break;
    }
    errorNumber = CreatePrivateFile(name, bytes);
    if (errorNumber == 0) {
      RecoveryNotes.push_back("kytcfg: changes not saved to " + EscapedFileName(fileName) +
                              " are kept in " + EscapedFileName(name));
      return;
    }
  }
  RecoveryNotes.push_back("kytcfg: changes not saved to " + EscapedFileName(fileName) +
                          " could not be kept: error " + std::to_string(errorNumber) + " (" +
                          DosErrorMeaning(errorNumber) + ")");
}

}  // namespace

ShortText RecoveryFileName(const ShortText& fileName, int attempt) {
  ShortText name = fileName + ".save";
  if (attempt > 1) name = name + ShortText("." + std::to_string(attempt));
  // Cut at 255 bytes, a name could lose its ending: then it is no name.
  if (name.length != fileName.length + 5 + (attempt > 1 ? 2 : 0)) return ShortText();
  // Never a file that is there (the file is created new), so never one of
  // the script's: their names do not end in ".save".
  if (!IsPlainFileName(name)) return ShortText();
  return name;
}

void KeepUnsavedChanges() {
  RecoveryNotes.clear();
  if (UserChoseTheEnd || EndingExitCode == ExitCtrlBreak) return;
  for (int i = 0; i < static_cast<int>(std::size(ScriptFiles)); ++i) {
    if (LinesChangedSinceRead(i)) KeepLinesOf(ScriptFiles[i]);
  }
}
