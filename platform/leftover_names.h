// SPDX-License-Identifier: MIT
#pragma once
// The names of the files a save leaves while it runs, made and read back in
// one place: the journal ".kytcfg-save-PID" (".kytcfg-undo-PID" while a
// failed save is undone, ".kytcfg-keep-PID", a second name of the
// journal, from before the first replacement of a save that keeps the set
// it replaces until that set is the NAME.old set), a temporary ".NAME~kytcfg-PID" (or
// ".NAME~kytcfg-PID-N" when that name was taken) and an old file
// ".NAME~kytcfg-old-PID" beside the file NAME. Only bare names: the folder
// is the caller's.
#include <string>
#include <string_view>

enum class LeftoverRole : char { SaveJournal, UndoJournal, KeepJournal, Temp, Old };

struct LeftoverName {
  LeftoverRole role = LeftoverRole::Temp;
  std::string base;  // NAME, for a temporary or an old file; "" for a journal
  long process = 0;  // above 0
  int attempt = 0;   // the N of a temporary whose first name was taken; 0: none
};

// NAME is cut to this many bytes, so that the leftover's name stays short of
// the system's limit of 255.
constexpr size_t LeftoverBaseLimit = 200;
// A temporary's attempt numbers run from 0 (none written) to this.
constexpr int LeftoverAttemptMost = 99;

std::string MakeLeftoverName(const LeftoverName& leftover);
// False for a name that MakeLeftoverName cannot have made.
bool ParseLeftoverName(std::string_view name, LeftoverName& leftover);
bool IsJournalRole(LeftoverRole role);
