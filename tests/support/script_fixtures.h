// SPDX-License-Identifier: MIT
#pragma once
// A small set of script files in their written form (CR LF, exact line
// counts), for tests that run the whole program in a TempFolder. Names and
// counts come from the file-set table.
#include <string>
#include <vector>

#include "app/script_file_set.h"
#include "tests/support/test_machine.h"

// Lines joined with CR LF after each, as a save writes them.
std::string CrLfLines(const std::vector<std::string>& lines, size_t count);
// The given lines, then empty ones, as a save writes the file: exactly as
// many lines as the file holds.
std::string FileBytes(ScriptFileId file, const std::vector<std::string>& lines);
// The name a file of the set has on disk, the movement file as the script
// documents it (movementName and ".MOV").
std::string FixtureName(ScriptFileId file, const std::string& movementName = "DUNGEON");
// The name a save writes the file under (the movement file with ".mov").
std::string SavedName(ScriptFileId file, const std::string& movementName = "DUNGEON");
// The names of a fixture folder, sorted: the files of the set and the help file.
std::vector<std::string> FixtureNames(const std::string& movementName = "DUNGEON");
// The text of a fixture's line: "CFG 5", "SPL 1", "PVP 2", "MOV 9", "RELOG 50".
std::string FixtureLine(ScriptFileId file, int line);
// Every file of the set with its lines numbered as FixtureLine gives them,
// except KYT.CFG's movement name line = movementName; a help record whose
// help line n is "Help n" and pair k is "Problem k" / "Solution k".
void WriteScriptFixtures(const TempFolder& folder, const std::string& movementName = "DUNGEON");
std::string HelpRecordFixture();
