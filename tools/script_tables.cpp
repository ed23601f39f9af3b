// SPDX-License-Identifier: MIT
// script_tables: prints the configurator's tables of the script's files, of
// the editors' fields and of the command line's options, one fact a line,
// for checks written in shell:
//
//   file ID NAME COUNT REQUIRED   NAME "-": the base name is line
//                                 MOVEMENT_LINE of KYT.CFG, and EXTENSION
//   movement-name CONFIG_LINE EXTENSION
//   field ID LINE WIDTH [SUFFIX]  a line shown in a column of WIDTH cells,
//                                 with SUFFIX after it (".MOV")
//   help-record NAME SIZE
//   help-slots KIND COUNT OFFSET SLOT_SIZE
//   help-used INDEX               a help line some field shows
//   option SHORT LONG ARGUMENT    "-" for what an option lacks: option -C - DIR
//
// ID is config, spells, pvp, movements or relog.
#include <cstdio>
#include <set>

#include "app/editor_tables.h"
#include "app/option_table.h"
#include "app/script_file_set.h"

namespace {

const char* IdWord(ScriptFileId id) {
  switch (id) {
    case ScriptFileId::Config: return "config";
    case ScriptFileId::Spells: return "spells";
    case ScriptFileId::Pvp: return "pvp";
    case ScriptFileId::Movements: return "movements";
    case ScriptFileId::Relog: return "relog";
  }
  return "?";
}

void PrintField(ScriptFileId id, int line, const ScreenField& field) {
  const char* suffix = field.shown == ShownValue::WithMovExtension ? " .MOV" : "";
  std::printf("field %s %d %d%s\n", IdWord(id), line, field.width, suffix);
}

const char* OrDash(const char* text) { return text != nullptr ? text : "-"; }

void PrintSlots(const char* kind, const HelpSlots& slots) {
  std::printf("help-slots %s %d %d %d\n", kind, slots.count, slots.offset, slots.slotSize);
}

}  // namespace

int main() {
  for (const ScriptFile& file : ScriptFiles) {
    std::printf("file %s %s %d %s\n", IdWord(file.id), file.name[0] != '\0' ? file.name : "-",
                file.count, file.required ? "required" : "optional");
  }
  const ScriptFile& movements = FileOf(ScriptFileId::Movements);
  std::printf("movement-name %d %s\n", MovementNameLine, movements.startupTestExtension);
  std::set<int> helpUsed;
  for (const EditorTable& table : EditorTables) {
    // The relog editor shows its fields once per item; every other screen once.
    bool perItem = table.file == ScriptFileId::Relog;
    int repeats = perItem ? RelogItemCount : 1;
    for (int item = 0; item < repeats; ++item) {
      for (const ScreenField& field : table.fields) {
        PrintField(table.file, field.line + item * RelogLinesPerItem, field);
        helpUsed.insert(field.help);
      }
    }
  }
  std::printf("help-record %s %d\n", HelpFileName, HelpRecordSize);
  PrintSlots("help", HelpLineSlots);
  PrintSlots("problem", ProblemSlots);
  PrintSlots("solution", SolutionSlots);
  for (int help : helpUsed) std::printf("help-used %d\n", help);
  for (const OptionRow& row : OptionRows) {
    std::printf("option %s %s %s\n", OrDash(row.shortName), OrDash(row.longName),
                OrDash(row.argument));
  }
  return 0;
}
