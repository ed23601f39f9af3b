// SPDX-License-Identifier: MIT
#include "app/field_commands.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/changed_lines.h"
#include "app/field_names.h"
#include "app/folder_session.h"
#include "app/program_report.h"
#include "app/script_files.h"
#include "app/set_reading.h"
#include "app/value_text.h"
#include "platform/exit_codes.h"
#include "platform/file_services.h"
#include "platform/program_end.h"

namespace {

struct Assignment {
  const NamedLine* named;
  ScriptLine value;
};

// What ApplyAssignments applies; RunProgram takes a plain function.
std::vector<Assignment> pendingAssignments;

bool IsMovementName(const NamedLine& named) {
  return named.file == ScriptFileId::Config && named.line == MovementNameLine;
}

void PrintLine(const std::string& text) { std::printf("%s\n", text.c_str()); }

std::string ValueOf(const NamedLine& named, bool showSecrets) {
  const ScriptLine& value = LineOfName(named);
  return named.secret && !showSecrets ? StarredValue(value.View()) : EscapedValue(value.View());
}

const NamedLine* NamedOrSaid(const std::string& name, const char* option) {
  const NamedLine* named = FindLineName(name);
  if (named == nullptr) {
    std::string hint = FolderHint(name, option);
    if (hint.empty()) hint = " (kytcfg --list shows every name)";
    std::fprintf(stderr, "kytcfg: no line is named '%s'%s\n", EscapedValue(name).c_str(),
                 hint.c_str());
  }
  return named;
}

// The lock, an interrupted save put right, and the files read as start-up
// reads them: 0, or the exit code with its message said.
int TakeAndLoad() {
  int taken = TakeScriptFolder();
  if (taken != 0) return taken;
  int code = RunProgram(LoadScriptFiles);
  ReportProgramEnd(code);
  return code;
}

bool ParseAssignment(const std::string& operand, Assignment& assignment) {
  size_t equals = operand.find('=');
  assignment.named = NamedOrSaid(operand.substr(0, equals), "--set");
  if (assignment.named == nullptr) return false;
  std::string why;
  if (!ValueFromText(std::string_view(operand).substr(equals + 1), assignment.value, why)) {
    std::fprintf(stderr, "kytcfg: %s: %s; nothing was written\n", assignment.named->name.c_str(),
                 why.c_str());
    return false;
  }
  // The movement file is written under this name beside the others.
  const ScriptFile& movements = FileOf(ScriptFileId::Movements);
  if (IsMovementName(*assignment.named) &&
      (!FileNameFits(movements, assignment.value) ||
       !IsPlainFileName(assignment.value + movements.extension))) {
    std::fprintf(stderr,
                 "kytcfg: %s: '%s' is not a file name of this folder; nothing was written\n",
                 assignment.named->name.c_str(), EscapedValue(assignment.value.View()).c_str());
    return false;
  }
  return true;
}

void ApplyAssignments() {
  bool newMovementName = false;
  for (const Assignment& assignment : pendingAssignments) {
    if (!IsMovementName(*assignment.named)) continue;
    LineOfName(*assignment.named) = assignment.value;
    newMovementName = true;
  }
  if (newMovementName) ReloadMovementFile();
  for (const Assignment& assignment : pendingAssignments) {
    if (!IsMovementName(*assignment.named)) LineOfName(*assignment.named) = assignment.value;
  }
}

FileFailure lastSaveFailure;

// After the run-time error of a failed save: what the folder holds now,
// and what the next start will make of it.
void SayWhatTheFailedSaveLeft(const FileFailure& failure) {
  if (failure.setLeftMixed && !failure.repairMakesNew) {
    std::fputs("kytcfg: some files could not be put back; the next kytcfg --set or screen start "
               "puts every file back as it was\n",
               stderr);
  } else if (failure.repairMakesNew) {
    std::fputs("kytcfg: what the save left could not be removed; the next kytcfg --set or "
               "screen start completes this save\n",
               stderr);
  } else {
    std::fputs("kytcfg: no file was changed\n", stderr);
  }
}

// The save of quitting with a change: all five files, or none. Returns the
// run-time error number of a failed save, 0 when it was written.
int SaveAsQuittingDoes() {
  ChangesMade = true;
  lastSaveFailure = {};
  return RunProgram([] {
    lastSaveFailure = SaveScriptFiles();
    if (lastSaveFailure.errorNumber != 0) {
      StopWithRunError(lastSaveFailure.errorNumber, lastSaveFailure.fileName);
    }
  });
}

}  // namespace

int RunListCommand(const CommandLine& line) {
  int loaded = ReadScriptSetUnlocked();
  if (loaded != 0) return loaded;
  for (const NamedLine& named : LineNames())
    PrintLine(named.name + "\t" + ValueOf(named, line.showSecrets));
  return ExitDone;
}

int RunGetCommand(const CommandLine& line) {
  std::vector<const NamedLine*> wanted;
  for (const std::string& name : line.operands) {
    const NamedLine* named = NamedOrSaid(name, "--get");
    if (named == nullptr) return ExitBadUsage;
    wanted.push_back(named);
  }
  int loaded = ReadScriptSetUnlocked();
  if (loaded != 0) return loaded;
  for (const NamedLine* named : wanted) PrintLine(ValueOf(*named, line.showSecrets));
  return ExitDone;
}

// One line of standard input as the value text of `name`: its bytes as they
// are, so a backslash is a backslash. A byte from 0x80 up is refused as on
// the command line: it is a character of the terminal's encoding.
bool ValueTextFromStdin(const std::string& name, std::string& text) {
  std::string value;
  int c = 0;
  while ((c = std::getchar()) != EOF && c != '\n') value += static_cast<char>(c);
  if (c == EOF && value.empty()) {
    std::fprintf(stderr,
                 "kytcfg: standard input ended before the value of '%s'; nothing was written\n",
                 EscapedValue(name).c_str());
    return false;
  }
  for (unsigned char byte : value) {
    if (byte < 0x80) continue;
    std::fprintf(stderr,
                 "kytcfg: the value of '%s' on standard input holds a byte from 0x80 up; "
                 "give it as \\xNN on the command line instead; nothing was written\n",
                 EscapedValue(name).c_str());
    return false;
  }
  text = EscapedValue(value);
  return true;
}

// NAME=VALUE as it stands, or, for a NAME alone (with --stdin), NAME and
// the next line of standard input.
bool AssignmentText(const std::string& operand, std::string& text) {
  if (operand.find('=') != std::string::npos) {
    text = operand;
    return true;
  }
  std::string value;
  if (!ValueTextFromStdin(operand, value)) return false;
  text = operand + "=" + value;
  return true;
}

int RunSetCommand(const CommandLine& line) {
  pendingAssignments.clear();
  for (const std::string& operand : line.operands) {
    Assignment assignment{};
    std::string text;
    if (!AssignmentText(operand, text) || !ParseAssignment(text, assignment)) return ExitBadUsage;
    pendingAssignments.push_back(assignment);
  }
  int loaded = TakeAndLoad();
  if (loaded != 0) return loaded;
  int applied = RunProgram(ApplyAssignments);
  ReportProgramEnd(applied);
  if (applied != 0) return applied;
  if (line.dryRun) {
    for (const std::string& report : ChangedLineReports(line.showSecrets)) PrintLine(report);
    std::fputs("kytcfg: a dry run: nothing was written\n", stderr);
    return ExitDone;
  }
  int failed = SaveAsQuittingDoes();
  ReportProgramEnd(failed);
  if (lastSaveFailure.errorNumber != 0) SayWhatTheFailedSaveLeft(lastSaveFailure);
  return failed;
}
