// SPDX-License-Identifier: MIT
#pragma once
// The script's five text files and the help file: tables, loading, saving.
#include <cstdint>

#include "app/script_file_set.h"
#include "platform/short_text.h"

extern uint8_t HelpRecord[HelpRecordSize];
// Slots of the help record as texts (a length byte above the slot's capacity
// is cut to the capacity).
// The index counts from 1; out of range gives an empty text.
ShortText HelpLine(int index);
ShortText ProblemText(int index);
ShortText SolutionText(int index);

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
