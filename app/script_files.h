// SPDX-License-Identifier: MIT
#pragma once
// The script's five text files and the help file: tables, loading, saving.
#include <cstdint>

#include "platform/short_text.h"

using ScriptLine = ShortText;

// Indexes count from 1; entry 0 is unused.
extern ScriptLine ConfigLines[28 + 1];
extern ScriptLine SpellLines[15 + 1];
extern ScriptLine PvpLines[2 + 1];
extern ScriptLine MovementLines[9 + 1];
extern ScriptLine RelogLines[50 + 1];

constexpr int HelpRecordSize = 5600;
extern uint8_t HelpRecord[HelpRecordSize];
// Slots of the help record as texts (a length byte above the slot's capacity
// is cut to the capacity).
ShortText HelpLine(int index);      // 1..50, at most 79 bytes
ShortText ProblemText(int index);   // 1..20, at most 39 bytes
ShortText SolutionText(int index);  // 1..20, at most 39 bytes

extern bool ChangesMade;

// False only when the file or its folder does not exist.
bool FileExists(const ShortText& name);
// Reads count lines of a script file into lines[1..count]; a failure stops
// the program with its run-time error.
void ReadScriptLines(const ShortText& fileName, ScriptLine* lines, int count);
void LoadScriptFiles();
void LoadMovementFile();
void ReloadMovementFile();
void SaveScriptFiles();
void LoadHelpFile();
// Every table entry empty, the help record zero, ChangesMade off.
void ClearScriptTables();
