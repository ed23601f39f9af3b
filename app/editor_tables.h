// SPDX-License-Identifier: MIT
#pragma once
// The editors' field tables, each beside the script file whose lines it
// shows: the screens draw and serve them, and code that needs a field's
// key, width, row or help line reads it here.
#include <span>

#include "app/field_screen.h"
#include "app/script_file_set.h"

extern const FieldScreen ConfigScreen;
extern const FieldScreen MovementScreen;
extern const FieldScreen SpellScreen;
extern const FieldScreen PvpScreen;

// The relog editor shows one item at a time: its fields give the lines of
// item 1, and item n shows line + RelogLinesPerItem * (n - 1).
constexpr int RelogLinesPerItem = 2;
constexpr int RelogItemCount = RelogLineCount / RelogLinesPerItem;
extern const std::span<const ScreenField> RelogFields;

struct EditorTable {
  ScriptFileId file;
  std::span<const ScreenField> fields;
};
extern const EditorTable EditorTables[5];
