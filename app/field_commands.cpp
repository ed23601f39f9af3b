// SPDX-License-Identifier: MIT
#include "app/field_commands.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/folder_session.h"
#include "app/json_output.h"
#include "app/program_report.h"
#include "app/script_files.h"
#include "app/set_reading.h"
#include "app/value_list.h"
#include "app/value_text.h"
#include "platform/exit_codes.h"
#include "platform/program_end.h"

namespace {

// Carries out --list and --get, and holds the lookup, loading and printing helpers that commands
// share. Both commands settle their names first, so an unknown one ends the run before any script
// file is read. They then load the set and hand the chosen lines to PrintFields, which writes text
// or a single JSON document. Pairs of values take a parallel path through PrintPairs.
std::string JsonField(const NamedLine& named, bool showSecrets) {
  return "{" + JsonNameMembers(named.name, NumberedNameOf(named).name) +
         ",\"value\":" + JsonValue(LineOfName(named).View(), ShownHidden(named, showSecrets)) + "}";
}

// Reads values from the loaded tables, so the set must be loaded first. As text, --get prints bare
// values and --list prints lines made by ListLine; the JSON form is the same for both.
void PrintFields(const std::vector<const NamedLine*>& fields, const CommandLine& line) {
  if (!line.json) {
    for (const NamedLine* named : fields) {
      const ScriptLine& value = LineOfName(*named);
      if (line.mode == RunMode::Get) {
        PrintLine(ShownHidden(*named, line.showSecrets) ? StarredValue(value.View())
                                                        : ValueInLocale(value.View()));
      } else {
        PrintLine(ListLine(*named, value.View(), ShownHidden(*named, line.showSecrets)));
      }
    }
    return;
  }
  std::string items = JsonArrayOf(
      fields, [&line](const NamedLine* named) { return JsonField(*named, line.showSecrets); });
  PrintLine("{" + JsonFolderMember() + ",\"fields\":" + items + "}");
}

// The lines --list shows, each prefix naming one at least; false with the
// message said.
bool ListedLines(const CommandLine& line, std::vector<const NamedLine*>& listed) {
  // Works in two passes. The first refuses the call if some prefix matches nothing, before
  // anything is added to `listed`. The second walks the names, not the prefixes, so a name matched
  // by two prefixes is listed once, and the order is that of the table whatever the order of the
  // operands.
  const std::vector<const NamedLine*>& all = ListedNames(line.byLine);
  for (const std::string& prefix : line.operands) {
    bool found = false;
    for (const NamedLine* named : all) found = found || NameHasPrefix(*named, prefix);
    if (found) continue;
    std::string hint = FolderHint(prefix, "--list");
    // The prefix is a real name but of the other kind, so the hint says which form of --list shows
    // it. The folder hint, when there is one, goes first.
    if (hint.empty() && FindLineName(prefix) != nullptr)
      hint = line.byLine ? " (it is a field's name: --list without --by-line lists those)"
                         : " (it is a line's name: --list --by-line lists those)";
    if (hint.empty()) hint = " (kytcfg --list --names shows every name)";
    std::fprintf(stderr, "kytcfg: no name is or starts with '%s'%s\n", EscapedValue(prefix).c_str(),
                 hint.c_str());
    return false;
  }
  for (const NamedLine* named : all) {
    // Without prefixes every name is wanted.
    bool wanted = line.operands.empty();
    for (const std::string& prefix : line.operands)
      wanted = wanted || NameHasPrefix(*named, prefix);
    if (wanted) listed.push_back(named);
  }
  return true;
}

}  // namespace

void PrintLine(const std::string& text) { std::printf("%s\n", text.c_str()); }

bool ShownHidden(const NamedLine& named, bool showSecrets) { return named.secret && !showSecrets; }

// FolderShown is ASCII, its other bytes escaped.
std::string JsonFolderMember() { return "\"folder\":" + JsonString(FolderShown()); }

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

// `members` must be finished JSON members without a trailing comma, and not empty, because a comma
// is put right after it. The keys are written between quotes as they are, without escaping.
void PrintPairs(const std::vector<ValuePair>& pairs, const CommandLine& line,
                const std::string& members, const PairKeys& keys) {
  if (!line.json) {
    for (const ValuePair& pair : pairs) PrintLine(PairReport(pair, line.showSecrets));
    return;
  }
  std::string items = JsonArrayOf(pairs, [&](const ValuePair& pair) {
    // One decision covers both values of the pair, so a secret line hides its old and its new
    // value alike.
    bool hidden = ShownHidden(*pair.named, line.showSecrets);
    return "{" + JsonNameMembers(pair.named->name, NumberedNameOf(*pair.named).name) + ",\"" +
           keys.first + "\":" + JsonValue(pair.first.View(), hidden) + ",\"" + keys.second +
           "\":" + JsonValue(pair.second.View(), hidden) + "}";
  });
  PrintLine("{" + members + ",\"" + keys.array + "\":" + items + "}");
}

void PrintChanges(const std::vector<ValuePair>& changes, const CommandLine& line) {
  PrintPairs(changes, line, JsonFolderMember(), {"changes", "old", "new"});
}

// The folder is taken before anything is read, and a failure there returns at once without
// loading. The code from RunProgram is both reported and returned.
int TakeAndLoad() {
  int taken = TakeScriptFolder();
  if (taken != 0) return taken;
  int code = RunProgram(LoadScriptFiles);
  ReportProgramEnd(code);
  return code;
}

int RunListCommand(const CommandLine& line) {
  std::vector<const NamedLine*> listed;
  if (!ListedLines(line, listed)) return ExitBadUsage;
  if (line.namesOnly) {
    for (const NamedLine* named : listed) PrintLine(named->name);
    return ExitDone;
  }
  int loaded = ReadScriptSetUnlocked();
  if (loaded != 0) return loaded;
  PrintFields(listed, line);
  return ExitDone;
}

// Prints in the order asked and keeps repeats, unlike --list: `--get B A B` gives three values in
// that order. A single unknown name stops the command before any value is printed.
int RunGetCommand(const CommandLine& line) {
  std::vector<const NamedLine*> wanted;
  for (const std::string& name : line.operands) {
    const NamedLine* named = NamedOrSaid(name, "--get");
    if (named == nullptr) return ExitBadUsage;
    wanted.push_back(named);
  }
  int loaded = ReadScriptSetUnlocked();
  if (loaded != 0) return loaded;
  PrintFields(wanted, line);
  return ExitDone;
}
