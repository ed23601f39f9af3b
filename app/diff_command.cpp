// SPDX-License-Identifier: MIT
// kytcfg --diff: the values of this folder's set against another folder's,
// or against a list as --list prints it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/changed_lines.h"
#include "app/field_commands.h"
#include "app/folder_session.h"
#include "app/json_output.h"
#include "app/script_files.h"
#include "app/set_reading.h"
#include "app/value_list.h"
#include "app/value_text.h"
#include "platform/exit_codes.h"
#include "platform/file_services.h"

namespace {

using LineKey = std::pair<ScriptFileId, int>;
using SetValues = std::map<LineKey, ScriptLine>;

// Copies the loaded values into a map keyed by file and line number. It has to be a copy, because
// FolderValues clears and refills the same tables for the other folder.
SetValues ValuesLoaded() {
  SetValues values;
  for (const NamedLine* named : ListedNames(true))
    values[{named->file, named->line}] = LineOfName(*named);
  return values;
}

// Whatever made loading stop: 1 means "they differ" here, so a missing
// file is trouble (2), as diff(1) has it.
int LoadFailure(int code) { return code == ExitFileMissing ? ExitBadUsage : code; }

// Moves the process into the other folder and does not come back, so whatever is needed from the
// first folder must be taken before the call.
int FolderValues(int folder, SetValues& values) {
  if (fchdir(folder) != 0) {
    std::perror("kytcfg: cannot enter the folder of --diff");
    return ExitBadUsage;
  }
  // The tables still hold the first set; the other one is read into empty tables, not over those
  // lines.
  ClearScriptTables();
  int loaded = ReadScriptSetUnlocked();
  if (loaded != 0) return LoadFailure(loaded);
  values = ValuesLoaded();
  return 0;
}

// The values a list gives; a hidden one, and a line it does not name, are
// not compared.
int ListValues(int file, SetValues& values) {
  // The stream takes over the descriptor, so the fclose below closes it as well.
  std::FILE* in = fdopen(file, "r");
  if (in == nullptr) return ExitBadUsage;
  std::vector<ListedValue> listed;
  std::string why;
  bool read = ReadValueList(in, "the list of --diff", listed, why);
  std::fclose(in);
  if (!read) {
    std::fprintf(stderr, "kytcfg: %s\n", why.c_str());
    return ExitBadUsage;
  }
  for (const ListedValue& entry : listed) {
    if (entry.hidden) continue;
    ScriptLine value;
    if (!ValueFromText(entry.text, value, why)) {
      std::fprintf(stderr, "kytcfg: the list of --diff line %d: %s: %s\n", entry.lineNumber,
                   entry.named->name.c_str(), why.c_str());
      return ExitBadUsage;
    }
    // A line that comes twice in the list keeps its later value.
    values[{entry.named->file, entry.named->line}] = value;
  }
  return 0;
}

// Walks the names rather than the maps, so the pairs come in listing order. A line absent from
// `theirs` is skipped, not reported, while `mine` must hold every listed line, since at() throws
// on a missing key.
std::vector<ValuePair> Differences(const SetValues& mine, const SetValues& theirs, bool byLine) {
  std::vector<ValuePair> differ;
  for (const NamedLine* named : ListedNames(byLine)) {
    auto other = theirs.find({named->file, named->line});
    if (other == theirs.end()) continue;
    const ScriptLine& own = mine.at({named->file, named->line});
    if (own != other->second) differ.push_back({named, own, other->second});
  }
  return differ;
}

}  // namespace

int RunDiffCommand(const CommandLine& line, int target) {
  struct stat status {};
  if (fstat(target, &status) != 0) return ExitBadUsage;
  int loaded = ReadScriptSetUnlocked();
  if (loaded != 0) return LoadFailure(loaded);
  // Taken while the first folder is still the current one; FolderValues may leave it just below.
  std::string folder = FolderShown();
  SetValues mine = ValuesLoaded();
  SetValues theirs;
  int read = S_ISDIR(status.st_mode) ? FolderValues(target, theirs) : ListValues(target, theirs);
  if (read != 0) return read;
  // Both sets are in maps by now, so the comparison no longer depends on the tables or the current
  // folder.
  std::vector<ValuePair> differ = Differences(mine, theirs, line.byLine);
  PrintPairs(differ, line,
             "\"folder\":" + JsonString(folder) +
                 ",\"other\":" + JsonString(EscapedValue(line.diffTarget)),
             {"differences", "a", "b"});
  return differ.empty() ? ExitDone : ExitValuesDiffer;
}
