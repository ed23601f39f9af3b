// SPDX-License-Identifier: MIT
// kytcfg --set: assignments from the command line, standard input and a
// list, checked before the folder is touched, then applied and saved as
// quitting with a change saves.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/changed_lines.h"
#include "app/field_commands.h"
#include "app/json_output.h"
#include "app/program_report.h"
#include "app/script_files.h"
#include "app/undo_command.h"
#include "app/value_list.h"
#include "app/value_text.h"
#include "platform/exit_codes.h"
#include "platform/file_services.h"
#include "platform/program_end.h"

namespace {

struct Assignment {
  const NamedLine* named;
  ScriptLine value;
  bool starsAlone;     // the text was stars and nothing else, as a hidden value shows
  std::string origin;  // where a message says it came from: "" or "FILE line N: "
};

// What ApplyAssignments applies; RunProgram takes a plain function.
std::vector<Assignment> pendingAssignments;
// The hidden lines of a list, said once the set is read: a run stopped by
// the lock leaves every line as it is anyway.
std::vector<std::string> hiddenLinesLeft;

bool IsMovementName(const NamedLine& named) {
  return named.file == ScriptFileId::Config && named.line == MovementNameLine;
}

void SayNotWritten(const Assignment& assignment, const std::string& why) {
  std::fprintf(stderr, "kytcfg: %s%s: %s; nothing was written\n", assignment.origin.c_str(),
               assignment.named->name.c_str(), why.c_str());
}

// The value's text as bytes, checked as the screens would store it.
bool TakeValue(std::string_view text, bool escapes, Assignment& assignment) {
  std::string why;
  if (!ValueFromText(text, assignment.value, why, escapes)) {
    SayNotWritten(assignment, why);
    return false;
  }
  assignment.starsAlone =
      escapes && !text.empty() && text.find_first_not_of('*') == std::string::npos;
  // The movement file is written under this name beside the others.
  const ScriptFile& movements = FileOf(ScriptFileId::Movements);
  if (IsMovementName(*assignment.named) &&
      (!FileNameFits(movements, assignment.value) ||
       !IsPlainFileName(assignment.value + movements.extension))) {
    SayNotWritten(assignment, "'" + EscapedValue(assignment.value.View()) +
                                  "' is not a file name of this folder");
    return false;
  }
  return true;
}

// One line of standard input: its bytes as they are, so a backslash is a
// backslash.
bool ValueLineFromStdin(const std::string& name, std::string& value) {
  LineRead read = ReadTextLine(stdin, value);
  if (read == LineRead::Line) return true;
  std::string shown = EscapedValue(name);
  if (read == LineRead::TooLong) {
    std::fprintf(stderr,
                 "kytcfg: %s: the value on standard input is longer than %zu bytes, more than "
                 "any line holds; nothing was written\n",
                 shown.c_str(), LongestTextLine);
  } else if (read == LineRead::Failed) {
    std::fprintf(stderr, "kytcfg: cannot read standard input: %s; nothing was written\n",
                 std::strerror(errno));
  } else {
    std::fprintf(stderr,
                 "kytcfg: standard input ended before the value of '%s'; nothing was written\n",
                 shown.c_str());
  }
  return false;
}

// NAME=VALUE as it stands, or, for a NAME alone (with --stdin), NAME and
// the next line of standard input.
bool TakeOperand(const std::string& operand, std::vector<Assignment>& assignments) {
  size_t equals = operand.find('=');
  Assignment assignment{NamedOrSaid(operand.substr(0, equals), "--set"), {}, false, ""};
  if (assignment.named == nullptr) return false;
  if (equals != std::string::npos) {
    if (!TakeValue(std::string_view(operand).substr(equals + 1), true, assignment)) return false;
  } else {
    std::string value;
    if (!ValueLineFromStdin(operand, value) || !TakeValue(value, false, assignment)) return false;
  }
  assignments.push_back(assignment);
  return true;
}

// The list --from names, opened by OpenListToSet before the folder is
// entered; stdin for -.
std::FILE* listToSet = nullptr;

std::string ListShown(const std::string& file) {
  return file == "-" ? "standard input" : ArgumentShown(file);
}

// The lines of --from; a hidden one is left as it is, and said.
bool TakeList(const std::string& file, std::vector<Assignment>& assignments) {
  std::string source = ListShown(file);
  std::vector<ListedValue> listed;
  std::string why;
  bool read = ReadValueList(listToSet, source, listed, why);
  if (listToSet != stdin) std::fclose(listToSet);
  listToSet = nullptr;
  if (!read) {
    std::fprintf(stderr, "kytcfg: %s; nothing was written\n", why.c_str());
    return false;
  }
  for (const ListedValue& entry : listed) {
    std::string origin = source + " line " + std::to_string(entry.lineNumber) + ": ";
    if (entry.hidden) {
      hiddenLinesLeft.push_back(origin + entry.named->name +
                                " is hidden in the list: left as it is");
      continue;
    }
    Assignment assignment{entry.named, {}, false, origin};
    if (!TakeValue(entry.text, true, assignment)) return false;
    assignments.push_back(assignment);
  }
  return true;
}

// A hidden value's stars, fed back, would become the password: stars alone
// are refused for a secret line, whatever their number (a list may come
// from a folder whose password has another length), unless they are its
// value already. Stars meant as a password are written \x2A.
bool StarsRefused(const Assignment& assignment) {
  if (!assignment.named->secret || !assignment.starsAlone) return false;
  if (assignment.value == LineOfName(*assignment.named)) return false;
  SayNotWritten(assignment, "'" + std::string(assignment.value.View()) +
                                "' is how --list hides it, not a value (a star of the value "
                                "itself is \\x2A)");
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

bool TakeAssignments(const CommandLine& line) {
  pendingAssignments.clear();
  hiddenLinesLeft.clear();
  if (line.fromGiven && !TakeList(line.fromFile, pendingAssignments)) return false;
  for (const std::string& operand : line.operands) {
    if (!TakeOperand(operand, pendingAssignments)) return false;
  }
  return true;
}

}  // namespace

bool OpenListToSet(const CommandLine& line) {
  if (line.mode != RunMode::Set || !line.fromGiven) return true;
  listToSet = line.fromFile == "-" ? stdin : std::fopen(line.fromFile.c_str(), "re");
  if (listToSet != nullptr) return true;
  std::fprintf(stderr, "kytcfg: cannot read %s: %s; nothing was written\n",
               ListShown(line.fromFile).c_str(), std::strerror(errno));
  return false;
}

int SaveAndReport() {
  int failed = SaveAsQuittingDoes();
  ReportProgramEnd(failed);
  if (lastSaveFailure.errorNumber != 0) SayWhatTheFailedSaveLeft(lastSaveFailure);
  if (failed == 0 && NoPreviousSetKept) SayNoPreviousSetKept();
  return failed;
}

int RunSetCommand(const CommandLine& line) {
  if (!TakeAssignments(line)) return ExitBadUsage;
  int loaded = TakeAndLoad();
  if (loaded != 0) return loaded;
  for (const std::string& note : hiddenLinesLeft)
    std::fprintf(stderr, "kytcfg: %s\n", note.c_str());
  for (const Assignment& assignment : pendingAssignments) {
    if (StarsRefused(assignment)) return ExitBadUsage;
  }
  int applied = RunProgram(ApplyAssignments);
  ReportProgramEnd(applied);
  if (applied != 0) return applied;
  std::vector<ValuePair> changes = ChangedLines();
  if (line.dryRun) {
    PrintChanges(changes, line);
    std::fputs(changes.empty() ? "kytcfg: a dry run: no change\n"
                               : "kytcfg: a dry run: nothing was written\n",
               stderr);
    return ExitDone;
  }
  if (changes.empty()) {
    std::fputs("kytcfg: no change; nothing was written\n", stderr);
    return ExitDone;
  }
  return SaveAndReport();
}
