// SPDX-License-Identifier: MIT
#pragma once
// Names for the script files' lines, for scripts that read and set them:
// FILE.N for line N of each file, and a name made from each field's label
// in the editors' own tables (config.handle, spells.1.mana, relog.25.put).
#include <string>
#include <string_view>
#include <vector>

#include "app/script_file_set.h"

struct NamedLine {
  std::string name;
  ScriptFileId file;
  int line;      // counted from 1
  bool secret;   // its editor shows it as stars
  bool isField;  // made from a label, not FILE.N
};

// The name of a file in a line name: config, movement, spells, pvp, relog.
const char* FileNamePrefix(ScriptFileId file);

// A label as a name: lower case letters and digits, each run of other
// characters one "-", none at either end ("Dial Number(s): " is
// "dial-number-s").
std::string NameOfLabel(std::string_view label);

// Every name, file by file in the order of the main menu, line by line; a
// line's FILE.N comes before its field's name.
const std::vector<NamedLine>& LineNames();
// nullptr when no line has this name.
const NamedLine* FindLineName(std::string_view name);
// The name a change of the line is shown under: its field's, else FILE.N.
const NamedLine& ShownNameOf(ScriptFileId file, int line);
// Every line once, in the order of the files and lines: under the name
// ShownNameOf gives it, or with byLine under its FILE.N.
const std::vector<const NamedLine*>& ListedNames(bool byLine);
// The line's FILE.N name.
const NamedLine& NumberedNameOf(const NamedLine& named);
// Whether the name is `prefix` or starts with `prefix` and a ".".
bool NameHasPrefix(const NamedLine& named, std::string_view prefix);
ScriptLine& LineOfName(const NamedLine& named);
