// SPDX-License-Identifier: MIT
#pragma once
// kytcfg --check: the six files read as start-up reads them, and every
// reason the set would not load, or would not be written back unchanged.
#include <string>
#include <vector>

// One problem a line, "FILE: what" or "FILE line N: what"; empty when the
// set loads and a save would write every file as it is. Reads only.
std::vector<std::string> ScriptSetProblems();
// The problems one a line, or with json one JSON document.
int RunCheckCommand(bool json);
