// SPDX-License-Identifier: MIT
#include "app/recover_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/changed_lines.h"
#include "app/field_commands.h"
#include "app/field_names.h"
#include "app/folder_session.h"
#include "app/program_report.h"
#include "app/recovery_scan.h"
#include "app/set_reading.h"
#include "app/value_text.h"
#include "platform/exit_codes.h"
#include "platform/program_end.h"

namespace {

void Say(const std::string& text) { std::fprintf(stderr, "kytcfg: %s\n", text.c_str()); }

std::string ValueShown(const ScriptLine& value, bool starred) {
  return starred ? StarredValue(value.View()) : EscapedValue(value.View());
}

// One line per field a file would change: the recovery file, the field's
// name, its value in the file and the value kept, tab-separated.
void PrintChanges(const FoundRecovery& found, bool showSecrets) {
  const ScriptFileId file = ScriptFiles[found.fileIndex].id;
  for (int i = 1; i < static_cast<int>(found.lines.size()); ++i) {
    if (found.lines[i] == found.fileLines[i]) continue;
    const NamedLine& named = ShownNameOf(file, i);
    bool starred = named.secret && !showSecrets;
    std::printf("%s\t%s\t%s\t%s\n", EscapedValue(found.name.View()).c_str(), named.name.c_str(),
                ValueShown(found.fileLines[i], starred).c_str(),
                ValueShown(found.lines[i], starred).c_str());
  }
}

// What is not offered is said on stderr: refused files always, older ones
// with what becomes of them.
void SayWhatIsLeft(const CommandLine& line) {
  for (const FoundRecovery& found : FoundRecoveries) {
    if (found.role == RecoveryRole::Offered) continue;
    if (found.role == RecoveryRole::Older && line.recoverAction == RecoverAction::Discard) continue;
    std::string said = RecoveryDescription(found);
    if (found.role == RecoveryRole::Older) said += " (--apply leaves it, --discard removes it)";
    Say(said);
  }
}

void SayEach(const std::vector<std::string>& notes) {
  for (const std::string& note : notes) Say(note);
}

void TakeIn() { TakeInOfferedRecoveries(); }

int ApplyRecoveries(const CommandLine& line) {
  if (CountOf(RecoveryRole::Offered) == 0) {
    Say("no recovery file to apply");
    return ExitDone;
  }
  int applied = RunProgram(TakeIn);
  ReportProgramEnd(applied);
  if (applied != 0) return applied;
  if (line.dryRun) {
    for (const std::string& report : ChangedLineReports(line.showSecrets))
      std::printf("%s\n", report.c_str());
    Say("a dry run: nothing was written or removed");
    return ExitDone;
  }
  if (RecoveredLinesChanged) {
    int failed = SaveAndReport();
    if (failed != 0) return failed;  // every recovery file kept
  }
  SayEach(RemoveRecoveries(false));
  return ExitDone;
}

int DiscardRecoveries(const CommandLine& line) {
  if (!line.dryRun) {
    SayEach(RemoveRecoveries(true));
    return ExitDone;
  }
  for (const FoundRecovery& found : FoundRecoveries) {
    if (found.role != RecoveryRole::Refused)
      std::printf("%s\n", EscapedValue(found.name.View()).c_str());
  }
  Say("a dry run: nothing was removed");
  return ExitDone;
}

}  // namespace

int RunRecoverCommand(const CommandLine& line) {
  // Showing is a read, as --get is; applying and discarding change the
  // folder, under its lock, after the repair of an interrupted save.
  int loaded = line.recoverAction == RecoverAction::Show ? ReadScriptSetUnlocked() : TakeAndLoad();
  if (loaded != 0) return loaded;
  FindRecoveryFiles();
  if (FoundRecoveries.empty()) {
    Say("no recovery files in " + FolderShown());
    return ExitDone;
  }
  SayWhatIsLeft(line);
  switch (line.recoverAction) {
    case RecoverAction::Apply: return ApplyRecoveries(line);
    case RecoverAction::Discard: return DiscardRecoveries(line);
    case RecoverAction::Show: break;
  }
  for (const FoundRecovery& found : FoundRecoveries) {
    if (found.role != RecoveryRole::Refused) PrintChanges(found, line.showSecrets);
  }
  return ExitDone;
}
