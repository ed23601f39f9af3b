// SPDX-License-Identifier: MIT
#include "app/changed_lines.h"

#include "app/editor_tables.h"
#include "app/field_names.h"
#include "app/loaded_lines.h"
#include "app/main_menu.h"
#include "app/script_files.h"
#include "app/value_text.h"
#include "platform/exit_codes.h"
#include "platform/program_end.h"

namespace {

std::string ValueShown(const ScriptLine& value, bool starred) {
  return starred ? StarredValue(value.View()) : ValueInLocale(value.View());
}

}  // namespace

std::vector<ValuePair> ChangedLines() {
  // Every line against its text as loaded, in the order the names list
  // them (file by file as the editors come, line by line); a line's name
  // is looked up only once it differs, so that a run that changed nothing
  // never builds the table of names, which is most of the work.
  std::vector<ValuePair> changed;
  for (const EditorTable& table : EditorTables) {
    const ScriptFile& file = FileOf(table.file);
    for (int line = 1; line <= file.count; ++line) {
      const ScriptLine before = LineAsLoaded(table.file, line);
      const ScriptLine& now = file.lines[line];
      if (before != now) changed.push_back({&ShownNameOf(table.file, line), before, now});
    }
  }
  return changed;
}

std::string PairReport(const ValuePair& pair, bool showSecrets) {
  bool starred = pair.named->secret && !showSecrets;
  return pair.named->name + "\t" + ValueShown(pair.first, starred) + "\t" +
         ValueShown(pair.second, starred);
}

std::vector<std::string> ChangedLineReports(bool showSecrets) {
  std::vector<std::string> reports;
  for (const ValuePair& pair : ChangedLines()) reports.push_back(PairReport(pair, showSecrets));
  return reports;
}

// A save clears ChangesMade; quitting with saving off, "Time expired!" and
// a failed save all leave it set.
bool SavedOnQuitting = false;

bool SavedAtTheEnd(int exitCode) {
  return (exitCode == ExitDone || SavedOnQuitting) && RunErrorNumber == 0 && SaveOnExit &&
         !ChangesMade;
}
