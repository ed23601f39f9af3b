// SPDX-License-Identifier: MIT
#include "app/changed_lines.h"

#include "app/field_names.h"
#include "app/loaded_lines.h"
#include "app/main_menu.h"
#include "app/script_files.h"
#include "app/value_text.h"
#include "platform/exit_codes.h"
#include "platform/program_end.h"

namespace {

std::string ValueShown(const ScriptLine& value, bool starred) {
  return starred ? StarredValue(value.View()) : EscapedValue(value.View());
}

}  // namespace

std::vector<std::string> ChangedLineReports(bool showSecrets) {
  std::vector<std::string> reports;
  for (const NamedLine& named : LineNames()) {
    if (named.isField) continue;  // each line once, under ShownNameOf
    const ScriptLine& before = LineAsLoaded(named.file, named.line);
    const ScriptLine& now = LineOfName(named);
    if (before == now) continue;
    bool starred = named.secret && !showSecrets;
    reports.push_back(ShownNameOf(named.file, named.line).name + "\t" +
                      ValueShown(before, starred) + "\t" + ValueShown(now, starred));
  }
  return reports;
}

// A save clears ChangesMade; quitting with saving off, "Time expired!" and
// a failed save all leave it set.
bool SavedOnQuitting = false;

bool SavedAtTheEnd(int exitCode) {
  return (exitCode == ExitDone || SavedOnQuitting) && RunErrorNumber == 0 && SaveOnExit &&
         !ChangesMade;
}
