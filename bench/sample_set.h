// SPDX-License-Identifier: MIT
#pragma once
// The sample set the benchmark works on, in one place: the files it holds
// and the keys that walk through every screen of it.
#include <string>
#include <string_view>

#include "app/script_file_set.h"

// The configuration file, as the file-set table names it.
inline std::string SampleConfiguration() { return FileOf(ScriptFileId::Config).name; }
// The movement file the sample configuration names (its line 2), with the
// extension the samples' file has.
constexpr std::string_view SampleMovementBase = "DUNGEON";
inline std::string SampleMovementFile() {
  return std::string(SampleMovementBase) + FileOf(ScriptFileId::Movements).startupTestExtension;
}

// From the start-up screen: the main menu, each file's editor and back,
// troubleshooting and back, and the quit key, which changes nothing.
// Every key but the last brings another screen.
constexpr std::string_view SampleWalk = "\r1q2q3q4q5q7\r0";
