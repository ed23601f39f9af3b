// SPDX-License-Identifier: MIT
#pragma once
// The script's five text files and the help file: tables, loading, saving.
#include <cstdint>
#include <string>
#include <vector>

#include "app/script_file_set.h"
#include "platform/file_services.h"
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

// The names of the folder that one file of the set could mean, when there
// are two or more (DUNGEON.MOV and DUNGEON.mov); none otherwise. Start-up,
// every option and the save refuse such a file rather than pick one.
std::vector<std::string> CaseTwinsOf(const ScriptFile& file);
// "A and B", each name escaped.
std::string CaseTwinsText(const std::vector<std::string>& twins);
// The twins that stopped the start-up; empty when none did.
extern std::vector<std::string> CaseTwinsFound;
// The last save could not keep the set it replaced as the NAME.old set.
extern bool NoPreviousSetKept;
// The name as the file on disk spells it, so that a message or a file
// beside it names it as the folder does; the name itself when no file is
// (or it is no plain name of this folder).
ShortText NameOnDisk(const ShortText& name);
// Reads count lines of a script file into lines[1..count]; a failure stops
// the program with its run-time error.
void ReadScriptLines(const ShortText& fileName, ScriptLine* lines, int count);
// Reads count lines of an opened file by the same rules, then closes it.
// Returns 0 or the DOS error of the read or the close; nothing stops.
int ReadOpenedLines(FileReader& reader, ScriptLine* lines, int count);
void LoadScriptFiles();
void LoadMovementFile();
// After field B changed the movement name: the lines of the file it names
// now, or empty lines when there is none or the name names no file here.
void ReloadMovementFile();

// The bytes of the file as written: exactly its lines, each with CR LF.
std::string FileBytesOf(const ScriptFile& file);

// Whether a file's name names a file of the script's folder. Only the
// movement file's can fail: its base name is a line of KYT.CFG, free text.
bool NamesAFileHere(const ScriptFile& file, FileUse use);
// Whether the start-up test finds the file missing: not there, or under a
// name that names no file of the folder, whatever is there.
bool MissingAtStartup(const ScriptFile& file);

// Saves the five files as one set when changes were made (without changes
// it is a success that writes nothing). Never ends the program: on a
// failure no file was replaced, ChangesMade stays on, and the failure names
// the file and its DOS error; a movement name that names no file of this
// folder fails with 3 (path not found) before anything is written. After a
// success each file counts as read anew: its identity on disk and its lines
// are what the next save and the recovery compare with.
FileFailure SaveScriptFiles();

// The index in ScriptFiles of the first file, from index `from` on, that
// another program changed on disk since it was read or last saved; -1 when
// there is none. A movement file first named by field B was not read when
// it was not there: it counts as changed when it is there now.
int NextFileChangedOnDisk(int from);
// Whether the lines of ScriptFiles[index] differ from those it had when it
// was read or last saved.
bool LinesChangedSinceRead(int index);
void LoadHelpFile();
// Every table entry empty, the help record zero, ChangesMade off, no file
// read.
void ClearScriptTables();
