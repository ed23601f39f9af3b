// SPDX-License-Identifier: MIT
#include "tests/support/script_fixtures.h"

#include <algorithm>

// Builds the script files and the help record of a test folder in memory and writes them out.
// WriteScriptFixtures goes through the file-set table, numbers each file's lines, pads them to the
// exact count with FileBytes and stores them under FixtureName. The help record is one fixed-size
// block whose slots are filled in place.
std::string CrLfLines(const std::vector<std::string>& lines, size_t count) {
  std::string text;
  // Missing lines become empty ones and surplus lines are dropped: one line "a" with count 3 gives
  // "a", CR LF, CR LF, CR LF.
  for (size_t i = 0; i < count; ++i) text += (i < lines.size() ? lines[i] : "") + "\r\n";
  return text;
}

std::string FileBytes(ScriptFileId file, const std::vector<std::string>& lines) {
  return CrLfLines(lines, static_cast<size_t>(FileOf(file).count));
}

std::string FixtureName(ScriptFileId file, const std::string& movementName) {
  const ScriptFile& entry = FileOf(file);
  // An empty name in the table marks the entry whose file is named after the movement.
  if (entry.name[0] != '\0') return entry.name;
  return movementName + entry.startupTestExtension;
}

std::string SavedName(ScriptFileId file, const std::string& movementName) {
  const ScriptFile& entry = FileOf(file);
  if (entry.name[0] != '\0') return entry.name;
  return movementName + entry.extension;
}

std::vector<std::string> FixtureNames(const std::string& movementName) {
  std::vector<std::string> names = {HelpFileName};
  for (const ScriptFile& file : ScriptFiles) names.push_back(FixtureName(file.id, movementName));
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

const char* FixturePrefix(ScriptFileId file) {
  switch (file) {
    case ScriptFileId::Config: return "CFG";
    case ScriptFileId::Spells: return "SPL";
    case ScriptFileId::Pvp: return "PVP";
    case ScriptFileId::Movements: return "MOV";
    case ScriptFileId::Relog: return "RELOG";
  }
  return "";
}

void PutSlot(std::string& record, const HelpSlots& slots, int index, const std::string& text) {
  // Slots count from 1, so index 3 starts two slot sizes after the table's offset.
  size_t offset = static_cast<size_t>(slots.offset + (index - 1) * slots.slotSize);
  // A slot is a length byte followed by its text, so "Help 1" is stored as 6 and six characters.
  // The text must fit in the slot, or it would run into the next one.
  record[offset] = static_cast<char>(text.size());
  record.replace(offset + 1, text.size(), text);
}

}  // namespace

std::string FixtureLine(ScriptFileId file, int line) {
  return std::string(FixturePrefix(file)) + " " + std::to_string(line);
}

std::string HelpRecordFixture() {
  // Zero filled, so the bytes after a slot's text are NUL.
  std::string record(HelpRecordSize, '\0');
  for (int k = 1; k <= HelpLineSlots.count; ++k) {
    PutSlot(record, HelpLineSlots, k, "Help " + std::to_string(k));
  }
  for (int k = 1; k <= ProblemSlots.count; ++k) {
    PutSlot(record, ProblemSlots, k, "Problem " + std::to_string(k));
  }
  for (int k = 1; k <= SolutionSlots.count; ++k) {
    PutSlot(record, SolutionSlots, k, "Solution " + std::to_string(k));
  }
  return record;
}

void WriteScriptFixtures(const TempFolder& folder, const std::string& movementName) {
  for (const ScriptFile& file : ScriptFiles) {
    std::vector<std::string> lines;
    for (int i = 1; i <= file.count; ++i) lines.push_back(FixtureLine(file.id, i));
    // MovementNameLine counts from 1 and the vector from 0. The name must match the one passed to
    // FixtureName, or the configuration would point to a file that is not there.
    if (file.id == ScriptFileId::Config) lines[MovementNameLine - 1] = movementName;
    folder.Write(FixtureName(file.id, movementName), FileBytes(file.id, lines));
  }
  folder.Write(HelpFileName, HelpRecordFixture());
}
