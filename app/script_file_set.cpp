// SPDX-License-Identifier: MIT
#include "app/script_file_set.h"

#include <algorithm>

#include "platform/own_files.h"

ScriptLine ConfigLines[ConfigLineCount + 1];
ScriptLine SpellLines[SpellLineCount + 1];
ScriptLine PvpLines[PvpLineCount + 1];
ScriptLine MovementLines[MovementLineCount + 1];
ScriptLine RelogLines[RelogLineCount + 1];

// clang-format off
// In the order of reading and of saving. The movement file has no name of
// its own: line MovementNameLine of KYT.CFG gives its base name. Its start-up
// test and that test's "not found" message use ".MOV", the name as the
// script documents it; reading, reloading and writing use ".mov". Names are
// matched without regard to case, so both name the same file.
const ScriptFile ScriptFiles[5] = {
  // id                       name         startup  read/write lines          count              required
    {ScriptFileId::Config,    "KYT.CFG",   "",      "",        ConfigLines,   ConfigLineCount,   true},
    {ScriptFileId::Spells,    "KYT.SPL",   "",      "",        SpellLines,    SpellLineCount,    true},
    {ScriptFileId::Pvp,       "KYT.PVP",   "",      "",        PvpLines,      PvpLineCount,      true},
    {ScriptFileId::Movements, "",          ".MOV",  ".mov",    MovementLines, MovementLineCount, true},
    {ScriptFileId::Relog,     "RELOG.KYT", "",      "",        RelogLines,    RelogLineCount,    false},
};

namespace {

// The existence tests come before any read, in an order of their own (PVP
// before SPL: the first missing one is the one named); the movement file
// can be looked for only once KYT.CFG, which names it, has been read.
const StartupStep StartupPlan[] = {
    {StartupAction::StopIfMissing, ScriptFileId::Config},
    {StartupAction::StopIfMissing, ScriptFileId::Pvp},
    {StartupAction::StopIfMissing, ScriptFileId::Spells},
    {StartupAction::Read,          ScriptFileId::Config},
    {StartupAction::Read,          ScriptFileId::Spells},
    {StartupAction::Read,          ScriptFileId::Pvp},
    {StartupAction::StopIfMissing, ScriptFileId::Movements},
    {StartupAction::Read,          ScriptFileId::Movements},
    {StartupAction::Read,          ScriptFileId::Relog},  // optional: empty lines when missing
};
// clang-format on

}  // namespace

const std::span<const StartupStep> StartupSteps = StartupPlan;

const ScriptFile& FileOf(ScriptFileId id) {
  for (const ScriptFile& file : ScriptFiles) {
    if (file.id == id) return file;
  }
  return ScriptFiles[0];  // unreachable: every id has its row
}

bool FileNameFits(const ScriptFile& file, const ShortText& base) {
  if (file.name[0] != '\0') return true;
  size_t longest = std::max(std::string_view(file.extension).size(),
                            std::string_view(file.startupTestExtension).size());
  return base.length + longest <= static_cast<size_t>(ShortText::Capacity);
}

ShortText ScriptFileName(const ScriptFile& file, FileUse use) {
  if (file.name[0] != '\0') return file.name;
  const char* extension = use == FileUse::StartupTest ? file.startupTestExtension : file.extension;
  return ConfigLines[MovementNameLine] + extension;
}

bool IsScriptSetFileName(std::string_view name) {
  return std::ranges::any_of(ScriptFiles, [name](const ScriptFile& file) {
    if (file.name[0] != '\0') return NamesMatch(name, file.name);
    // A movement file: any base name the script's line may hold.
    std::string_view extension = file.extension;
    return name.size() > extension.size() &&
           NamesMatch(name.substr(name.size() - extension.size()), extension);
  });
}
