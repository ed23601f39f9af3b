// SPDX-License-Identifier: MIT
#pragma once
// The script's files as one table: what each is called, the table that
// holds its lines and how many, whether the script needs it, and the order
// in which start-up looks for the files and reads them. Loading, saving,
// clearing and every test of them read these facts from here.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/short_text.h"

using ScriptLine = ShortText;

constexpr int ConfigLineCount = 28;
constexpr int SpellLineCount = 15;
constexpr int PvpLineCount = 2;
constexpr int MovementLineCount = 9;
constexpr int RelogLineCount = 50;

// Indexes count from 1; entry 0 is unused.
extern ScriptLine ConfigLines[ConfigLineCount + 1];
extern ScriptLine SpellLines[SpellLineCount + 1];
extern ScriptLine PvpLines[PvpLineCount + 1];
extern ScriptLine MovementLines[MovementLineCount + 1];
extern ScriptLine RelogLines[RelogLineCount + 1];

// The line of KYT.CFG that holds the movement file's base name.
constexpr int MovementNameLine = 2;

enum class ScriptFileId : uint8_t { Config, Spells, Pvp, Movements, Relog };

// What a file name is wanted for. The movement file's extension differs by
// use: names are matched without regard to case, so ".MOV" and ".mov" name
// the same file, and the start-up test and its "not found" message show the
// name as the script documents it, while reading, reloading and writing
// use the lower-case extension the configurator has always written.
enum class FileUse : uint8_t { StartupTest, ReadOrWrite };

struct ScriptFile {
  ScriptFileId id;
  // The whole name; empty for the movement file, whose base name is
  // MovementNameLine of KYT.CFG.
  const char* name;
  const char* startupTestExtension;  // added to a base name for FileUse::StartupTest
  const char* extension;             // added to a base name for FileUse::ReadOrWrite
  ScriptLine* lines;
  int count;
  bool required;  // start-up stops when it is missing; else its lines read as empty
};

// The five files in the order of reading, which is also the order of saving.
extern const ScriptFile ScriptFiles[5];
const ScriptFile& FileOf(ScriptFileId id);
ShortText ScriptFileName(const ScriptFile& file, FileUse use);
// Whether a base name with the file's extension still fits a name (255
// bytes, the longest a file may have); a longer one names no file.
bool FileNameFits(const ScriptFile& file, const ShortText& base);
// Whether a name found in the folder can be a file of the set, in any case:
// one of the fixed names, or a movement file's (any name with its
// extension). What the repair of an interrupted save may touch.
bool IsScriptSetFileName(std::string_view name);

// Start-up looks for every required file before anything is read, in an
// order of its own, and for the movement file only once KYT.CFG, which
// names it, has been read.
enum class StartupAction : uint8_t { StopIfMissing, Read };
struct StartupStep {
  StartupAction action;
  ScriptFileId file;
};
extern const std::span<const StartupStep> StartupSteps;

// The help file: one record, read only, never written. Slot k of a kind
// stands at offset + (k - 1) * slotSize: a length byte, then the text.
constexpr const char* HelpFileName = "KYT.HLP";
constexpr int HelpRecordSize = 5600;
struct HelpSlots {
  int count;
  int offset;
  int slotSize;  // the length byte and room for slotSize - 1 bytes of text
};
constexpr HelpSlots HelpLineSlots = {.count = 50, .offset = 0, .slotSize = 80};
constexpr HelpSlots ProblemSlots = {.count = 20, .offset = 4000, .slotSize = 40};
constexpr HelpSlots SolutionSlots = {.count = 20, .offset = 4800, .slotSize = 40};
