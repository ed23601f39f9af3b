// SPDX-License-Identifier: MIT
#include "app/recover_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/changed_lines.h"
#include "app/field_commands.h"
#include "app/field_names.h"
#include "app/folder_session.h"
#include "app/json_output.h"
#include "app/program_report.h"
#include "app/recovery_scan.h"
#include "app/set_reading.h"
#include "app/value_text.h"
#include "platform/exit_codes.h"
#include "platform/program_end.h"

namespace {

void Say(const std::string& text) { std::fprintf(stderr, "kytcfg: %s\n", text.c_str()); }

// The fields a recovery file would change: its value in the file first,
// the value kept second.
std::vector<ValuePair> ChangesOf(const FoundRecovery& found) {
  std::vector<ValuePair> changes;
  const ScriptFileId file = ScriptFiles[found.fileIndex].id;
  for (int i = 1; i < static_cast<int>(found.lines.size()); ++i) {
    if (found.lines[i] == found.fileLines[i]) continue;
    changes.push_back({&ShownNameOf(file, i), found.fileLines[i], found.lines[i]});
  }
  return changes;
}

// One line per field a file would change: the recovery file, a tab, and
// the field as a dry run of --set shows it.
void PrintChanges(const FoundRecovery& found, bool showSecrets) {
  std::string name = EscapedValue(found.name.View());
  for (const ValuePair& change : ChangesOf(found)) {
    PrintLine(name + "\t" + PairReport(change, showSecrets));
  }
}

// The same as one JSON document: each recovery file of kytcfg's with its
// changes, and each file that is not kytcfg's with what it is.
void PrintChangesAsJson(bool showSecrets) {
  std::vector<std::string> kept;
  std::vector<std::string> leftAlone;
  for (const FoundRecovery& found : FoundRecoveries) {
    std::string file = "{\"file\":" + JsonString(EscapedValue(found.name.View()));
    if (found.role == RecoveryRole::Refused) {
      file += ",\"is\":" + JsonString(OwnFileVerdictText(found.check.verdict)) + "}";
      leftAlone.push_back(file);
      continue;
    }
    file += ",\"of\":" + JsonString(EscapedValue(found.scriptName.View()));
    file += found.role == RecoveryRole::Offered ? ",\"newest\":true" : ",\"newest\":false";
    file += ",\"changes\":" +
            JsonArrayOf(ChangesOf(found),
                        [&](const ValuePair& change) {
                          bool hidden = ShownHidden(*change.named, showSecrets);
                          std::string item =
                              "{" + JsonNameMembers(change.named->name,
                                                    NumberedNameOf(*change.named).name);
                          item += ",\"in_file\":" + JsonValue(change.first.View(), hidden);
                          item += ",\"kept\":" + JsonValue(change.second.View(), hidden) + "}";
                          return item;
                        }) +
            "}";
    kept.push_back(file);
  }
  std::string document = "{" + JsonFolderMember();
  document += ",\"recovery_files\":" + JsonArray(kept);
  document += ",\"left_alone\":" + JsonArray(leftAlone) + "}";
  PrintLine(document);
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

void SayEach(const std::vector<RecoveryRemoval>& removals) {
  for (const RecoveryRemoval& removal : removals) Say(removal.note);
}

void TakeIn() { TakeInOfferedRecoveries(); }

int ApplyRecoveries(const CommandLine& line) {
  if (CountOf(RecoveryRole::Offered) == 0) {
    Say("no recovery file to apply");
    if (line.json) PrintChanges({}, line);
    return ExitDone;
  }
  int applied = RunProgram(TakeIn);
  ReportProgramEnd(applied);
  if (applied != 0) return applied;
  if (line.dryRun) {
    PrintChanges(ChangedLines(), line);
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
  if (FoundRecoveries.empty() && RecoveryListingError != 0) {
    Say("cannot look for recovery files in " + FolderShown() + ": it cannot be listed (error " +
        std::to_string(RecoveryListingError) + ")");
    return RecoveryListingError;
  }
  if (FoundRecoveries.empty()) {
    Say("no recovery files in " + FolderShown());
    if (line.json && line.recoverAction == RecoverAction::Show) PrintChangesAsJson(false);
    if (line.json && line.recoverAction == RecoverAction::Apply) {
      PrintChanges({}, line);
    }
    return ExitDone;
  }
  SayWhatIsLeft(line);
  switch (line.recoverAction) {
    case RecoverAction::Apply: return ApplyRecoveries(line);
    case RecoverAction::Discard: return DiscardRecoveries(line);
    case RecoverAction::Show: break;
  }
  if (line.json) {
    PrintChangesAsJson(line.showSecrets);
    return ExitDone;
  }
  for (const FoundRecovery& found : FoundRecoveries) {
    if (found.role != RecoveryRole::Refused) PrintChanges(found, line.showSecrets);
  }
  return ExitDone;
}
