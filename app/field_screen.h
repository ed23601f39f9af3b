// SPDX-License-Identifier: MIT
#pragma once
// The screen scheme of the editors whose fields all stand on one screen
// (main configuration, movements, timed spells, PvP): each screen is a table
// of fields that one routine draws and one key loop serves. A new field is a
// new row of its table.
#include <cstdint>
#include <span>
#include <string_view>

#include "app/script_files.h"
#include "console/pipe_output.h"
#include "platform/key_codes.h"

// What a field's column shows of its line.
enum class ShownValue : uint8_t {
  Plain,
  Masked,            // one "*" per character, also while it is edited
  WithMovExtension,  // a movement file's base name, shown with ".MOV"
};

struct ScreenField {
  uint8_t key;                 // the option key, upper case
  std::string_view labelText;  // after the bracketed key, e.g. "Full Name: "
  uint8_t row;
  // Where the field starts. A field that does not start its row follows
  // another and is written after two spaces; the labels and widths are such
  // that this lands it on its column.
  uint8_t column;
  ScriptLine* lines;  // the table shown and edited, counted from 1
  uint8_t line;
  uint8_t help;   // help line shown while the field is edited
  uint8_t width;  // cells of the value's column
  ShownValue shown = ShownValue::Plain;
  void (*afterEdit)() = nullptr;  // runs after every edit, kept or changed
};

struct FieldScreen {
  std::span<const ScreenField> fields;  // in the order of writing
  uint8_t quitRow;                      // below the last field row
  std::string_view leaveKeys;           // upper case; Q and Esc at least
};

// The keys that leave most screens.
inline constexpr char QuitOrEsc[] = {'Q', static_cast<char>(Esc), '\0'};

// "[K] text": the bracketed key in magenta and white, the text in white, as
// pieces of the pipe text being written.
void PutOptionLabel(uint8_t key, std::string_view text);
// The prompt behind which an option key is awaited.
inline constexpr PipeLiteral OptionPrompt = White + "Your Option" + LightRed + ": " + LightCyan;
inline constexpr PipeLiteral TwoLineBreaks = NewLine + NewLine;
// "[K] text" and the line breaks after it, as one pipe text.
void WriteOptionLine(uint8_t key, std::string_view text, std::string_view lineBreaks);
// The "[Q] Quit" line, one empty row, and the option prompt behind which
// the key is awaited.
void WriteQuitAndPrompt();
// One option key, with the cursor shown only while it is awaited; letters
// a to z come back in upper case. An extended key comes back as 0 and its
// scan code as the next key.
uint8_t ReadOptionKey();

void DrawFieldScreen(const FieldScreen& screen);
// Draws the screen and acts on one key at a time until a leave key.
void RunFieldScreen(const FieldScreen& screen);
