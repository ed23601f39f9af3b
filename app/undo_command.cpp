// SPDX-License-Identifier: MIT
#include "app/undo_command.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "app/changed_lines.h"
#include "app/folder_session.h"
#include "app/program_report.h"
#include "app/script_files.h"
#include "platform/exit_codes.h"
#include "platform/file_services.h"
#include "platform/program_end.h"

namespace {

constexpr int FileCount = static_cast<int>(std::size(ScriptFiles));

// The NAME.old of each file of the set now loaded, read whole.
PreviousFile previous[FileCount];

// A file the previous set did not have reads as empty lines, as a missing
// optional file does at start-up.
std::string EmptyLines(const ScriptFile& file) {
  std::string bytes;
  for (int i = 0; i < file.count; ++i) bytes += "\r\n";
  return bytes;
}

std::string BytesOfPrevious(int index) {
  return previous[index].exists ? previous[index].bytes : EmptyLines(ScriptFiles[index]);
}

// The previous set's KYT.CFG must name the same movement file: the swap is
// of the five files of the last save.
bool SameMovementFile() {
  ScriptLine lines[ConfigLineCount + 1];
  ReadScriptLines(ShortText(previous[0].path), lines, ConfigLineCount);
  return lines[MovementNameLine] == ConfigLines[MovementNameLine];
}

// 0 when the NAME.old set is whole and may be taken, else the exit code
// with its message said.
int FindPreviousSet() {
  for (int i = 0; i < FileCount; ++i) {
    previous[i] = ReadPreviousFile(ScriptFileName(ScriptFiles[i], FileUse::ReadOrWrite));
    if (previous[i].why.empty()) continue;
    std::fprintf(stderr, "kytcfg: %s %s; --undo takes only what a save kept; nothing was changed\n",
                 EscapedFileName(ShortText(previous[i].path)).c_str(), previous[i].why.c_str());
    return ExitFileMissing;
  }
  if (!previous[0].exists) {
    std::fprintf(stderr, "kytcfg: no previous set in %s (no KYT.CFG.old); nothing was changed\n",
                 FolderShown().c_str());
    return ExitFileMissing;
  }
  if (RunProgram([] {
        if (!SameMovementFile()) EndProgram(ExitFileMissing);
      }) != 0) {
    std::fprintf(stderr,
                 "kytcfg: the previous set names another movement file; --undo swaps only the "
                 "five files of the last save; nothing was changed\n");
    return ExitFileMissing;
  }
  return 0;
}

// The lines of the previous set into the tables, to list what changes.
void LoadPreviousSet() {
  for (int i = 0; i < FileCount; ++i) {
    const ScriptFile& file = ScriptFiles[i];
    if (previous[i].exists) {
      ReadScriptLines(ShortText(previous[i].path), file.lines, file.count);
    } else {
      for (int line = 1; line <= file.count; ++line) file.lines[line] = ScriptLine();
    }
  }
}

FileFailure swapFailure;

void SwapSets() {
  std::string bytes[FileCount];
  FileContent files[FileCount];
  for (int i = 0; i < FileCount; ++i) {
    bytes[i] = BytesOfPrevious(i);
    files[i] = {ScriptFileName(ScriptFiles[i], FileUse::ReadOrWrite), bytes[i]};
  }
  swapFailure = SaveFileSet(files, FileCount, true);
  if (swapFailure.errorNumber != 0) StopWithRunError(swapFailure.errorNumber, swapFailure.fileName);
}

}  // namespace

void SayNoPreviousSetKept() {
  std::fputs("kytcfg: the set it replaced could not be kept as NAME.old: there is no previous set "
             "to go back to\n",
             stderr);
}

int RunUndoCommand(const CommandLine& line) {
  int taken = TakeScriptFolder();
  if (taken != 0) return taken;
  int loaded = RunProgram(LoadScriptFiles);
  ReportProgramEnd(loaded);
  if (loaded != 0) return loaded;
  if (int found = FindPreviousSet()) return found;
  int read = RunProgram(LoadPreviousSet);
  ReportProgramEnd(read);
  if (read != 0) return read;
  for (const std::string& report : ChangedLineReports(line.showSecrets)) {
    std::printf("%s\n", report.c_str());
  }
  if (line.dryRun) {
    std::fputs("kytcfg: a dry run: nothing was written\n", stderr);
    return ExitDone;
  }
  int swapped = RunProgram(SwapSets);
  ReportProgramEnd(swapped);
  if (swapped != 0) return swapped;
  std::fputs("kytcfg: the previous set is back; the set it replaced is kept as NAME.old "
             "(--undo again goes back to it)\n",
             stderr);
  if (swapFailure.keptNoPreviousSet) SayNoPreviousSetKept();
  return ExitDone;
}
