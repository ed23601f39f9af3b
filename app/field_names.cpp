// SPDX-License-Identifier: MIT
#include "app/field_names.h"

#include <map>

#include "app/editor_tables.h"

namespace {

// Builds one list of names from the editors' tables and the files' line counts, then answers
// lookups by scanning it. AddNamesOf gives each line its number name and any names made from its
// labels. LineNames holds the finished list, and the lookups hand out references and pointers into
// it, so it must not be changed or rebuilt once made. Names lead back to the live tables through
// LineOfName.
struct FilePrefix {
  ScriptFileId file;
  const char* prefix;
};
const FilePrefix FilePrefixes[] = {
    {ScriptFileId::Config, "config"}, {ScriptFileId::Movements, "movement"},
    {ScriptFileId::Spells, "spells"}, {ScriptFileId::Pvp, "pvp"},
    {ScriptFileId::Relog, "relog"},
};

bool IsNameCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// One field as the screen shows it: the relog editor shows its two fields
// once per item, so each of them stands for RelogItemCount lines.
struct ShownField {
  std::string label;
  int line;
  bool secret;
};

// The relog table describes item 1 only; item n has the same fields, moved down by
// RelogLinesPerItem * (n - 1) lines. Going item by item makes the count in AddNamesOf follow the
// items.
std::vector<ShownField> ShownFieldsOf(const EditorTable& table) {
  bool byItem = table.file == ScriptFileId::Relog;
  int items = byItem ? RelogItemCount : 1;
  std::vector<ShownField> shown;
  for (int item = 1; item <= items; ++item) {
    for (const ScreenField& field : table.fields) {
      shown.push_back({NameOfLabel(field.labelText), field.line + RelogLinesPerItem * (item - 1),
                       field.shown == ShownValue::Masked});
    }
  }
  return shown;
}

// A label that several fields share is told apart by its count among them
// in the order of the screen: the first "Hit String" is config.1.hit-string,
// spell 3's mana spells.3.mana, item 25's second line relog.25.put.
void AddNamesOf(const EditorTable& table, std::vector<NamedLine>& names) {
  std::string prefix = FileNamePrefix(table.file);
  std::vector<ShownField> shown = ShownFieldsOf(table);
  std::map<std::string, int> uses;
  // All labels are counted before the first name is made, because the first of several equal
  // labels needs its number too.
  for (const ShownField& field : shown) ++uses[field.label];
  std::map<std::string, int> seen;
  std::vector<NamedLine> fieldNames;
  for (const ShownField& field : shown) {
    int count = ++seen[field.label];
    std::string name = uses[field.label] > 1
                           ? prefix + "." + std::to_string(count) + "." + field.label
                           : prefix + "." + field.label;
    fieldNames.push_back({name, table.file, field.line, field.secret, true});
  }
  for (int line = 1; line <= FileOf(table.file).count; ++line) {
    // The number name takes over the secret mark of any field on its line, so a masked value stays
    // marked as secret under either name.
    bool secret = false;
    for (const NamedLine& named : fieldNames)
      secret = secret || (named.line == line && named.secret);
    names.push_back({prefix + "." + std::to_string(line), table.file, line, secret, false});
    for (const NamedLine& named : fieldNames) {
      if (named.line == line) names.push_back(named);
    }
  }
}

std::vector<NamedLine> AllNames() {
  std::vector<NamedLine> names;
  for (const EditorTable& table : EditorTables) AddNamesOf(table, names);
  return names;
}

}  // namespace

const char* FileNamePrefix(ScriptFileId file) {
  for (const FilePrefix& row : FilePrefixes) {
    if (row.file == file) return row.prefix;
  }
  return "";  // unreachable: every file has its prefix
}

std::string NameOfLabel(std::string_view label) {
  std::string name;
  // A dash is held back until another name character follows, so a run gives one dash and a
  // trailing run none. In "Dial Number(s): " the space and "(" each lead to one dash, while the
  // one pending after "s" is never written.
  bool pendingDash = false;
  for (char c : label) {
    char lower = LowerAscii(c);
    if (!IsNameCharacter(lower)) {
      pendingDash = !name.empty();
      continue;
    }
    if (pendingDash) name += '-';
    pendingDash = false;
    name += lower;
  }
  return name;
}

const std::vector<NamedLine>& LineNames() {
  // Built on the first call and kept until the program ends, which keeps the pointers given out by
  // the lookups valid.
  static const std::vector<NamedLine> names = AllNames();
  return names;
}

const NamedLine* FindLineName(std::string_view name) {
  for (const NamedLine& named : LineNames()) {
    if (named.name == name) return &named;
  }
  return nullptr;
}

// The line must lie between 1 and the file's count. If several fields share the line, the first
// one in list order wins.
const NamedLine& ShownNameOf(ScriptFileId file, int line) {
  const NamedLine* lineName = nullptr;
  for (const NamedLine& named : LineNames()) {
    if (named.file != file || named.line != line) continue;
    if (named.isField) return named;
    lineName = &named;
  }
  return *lineName;  // every line has its FILE.N
}

const std::vector<const NamedLine*>& ListedNames(bool byLine) {
  static const std::vector<const NamedLine*> byField = [] {
    std::vector<const NamedLine*> names;
    for (const NamedLine& named : LineNames()) {
      // Each line has exactly one number name, so going by those lists a line once even if it has
      // several field names or none.
      if (!named.isField) names.push_back(&ShownNameOf(named.file, named.line));
    }
    return names;
  }();
  static const std::vector<const NamedLine*> numbered = [] {
    std::vector<const NamedLine*> names;
    for (const NamedLine& named : LineNames()) {
      if (!named.isField) names.push_back(&named);
    }
    return names;
  }();
  return byLine ? numbered : byField;
}

const NamedLine& NumberedNameOf(const NamedLine& named) {
  if (!named.isField) return named;
  for (const NamedLine& other : LineNames()) {
    if (!other.isField && other.file == named.file && other.line == named.line) return other;
  }
  return named;  // unreachable: every line has its FILE.N
}

bool NameHasPrefix(const NamedLine& named, std::string_view prefix) {
  std::string_view name = named.name;
  // The dot keeps numbers whole: "spells.1" matches "spells.1.mana" but not "spells.10", where a 0
  // stands in the dot's place.
  return name == prefix || (name.size() > prefix.size() &&
                            name.substr(0, prefix.size()) == prefix && name[prefix.size()] == '.');
}

// No offset is needed, as the tables count from 1 too. Writing through the reference changes the
// table itself.
ScriptLine& LineOfName(const NamedLine& named) { return FileOf(named.file).lines[named.line]; }
