// SPDX-License-Identifier: MIT
#pragma once
// A small set of script files in their written form (CR LF, exact line
// counts), for tests that run the whole program in a TempFolder.
#include <string>
#include <vector>

#include "tests/support/test_machine.h"

// Lines joined with CR LF after each, as a save writes them.
std::string CrLfLines(const std::vector<std::string>& lines, size_t count);
// "CFG 1".."CFG 28" with line 2 = movementName, "SPL n", "PVP n", "MOV n",
// "RELOG n"; a help record whose help line n is "Help n" and pair k is
// "Problem k" / "Solution k".
void WriteScriptFixtures(const TempFolder& folder, const std::string& movementName = "DUNGEON");
std::string HelpRecordFixture();
