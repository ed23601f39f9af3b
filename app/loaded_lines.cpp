// SPDX-License-Identifier: MIT
#include "app/loaded_lines.h"

namespace {

// One copy per file, in the order of ScriptFiles, each counted from 1.
ScriptLine configCopy[ConfigLineCount + 1];
ScriptLine spellCopy[SpellLineCount + 1];
ScriptLine pvpCopy[PvpLineCount + 1];
ScriptLine movementCopy[MovementLineCount + 1];
ScriptLine relogCopy[RelogLineCount + 1];

// Chosen by id, not by position, so a new order of ScriptFiles cannot pair a file with another's
// copy.
ScriptLine* CopyOf(ScriptFileId file) {
  switch (file) {
    case ScriptFileId::Config: return configCopy;
    case ScriptFileId::Spells: return spellCopy;
    case ScriptFileId::Pvp: return pvpCopy;
    case ScriptFileId::Movements: return movementCopy;
    case ScriptFileId::Relog: return relogCopy;
  }
  return configCopy;  // unreachable: every id has its copy
}

}  // namespace

void KeepLinesAsLoaded() {
  for (const ScriptFile& file : ScriptFiles) {
    ScriptLine* copy = CopyOf(file.id);
    // Entry 0 is skipped and entry count included: for KYT.PVP, with count 2, entries 1 and 2.
    for (int i = 1; i <= file.count; ++i) copy[i] = file.lines[i];
  }
}

void ForgetLinesAsLoaded() {
  for (const ScriptFile& file : ScriptFiles) {
    ScriptLine* copy = CopyOf(file.id);
    for (int i = 1; i <= file.count; ++i) copy[i] = ScriptLine();
  }
}

// The caller keeps line within 1 to the file's count, 28 for Config. The reference is to the kept
// copy itself, so a later keep or forget changes what it reads.
const ScriptLine& LineAsLoaded(ScriptFileId file, int line) { return CopyOf(file)[line]; }

const ScriptLine* LinesAsLoaded(ScriptFileId file) { return CopyOf(file); }
