// SPDX-License-Identifier: MIT
// The movement, timed spell and PvP editors: one field table each, served
// by the same screen scheme as the main configuration.
#include "app/editor_tables.h"
#include "app/editors.h"

namespace {

// clang-format off
// Nine rows of 79 cells: a 15-cell label and a 64-cell value. The letters
// are the script's names for the movement lines, hence not in order.
const ScreenField MovementFields[] = {
  // key  label            row column lines          line help width
    {'1', "Movements: ",   3,  1,     MovementLines, 1,   24,  64},
    {'G', "\"G\" Line : ", 4,  1,     MovementLines, 2,   25,  64},
    {'S', "\"S\" Line : ", 5,  1,     MovementLines, 3,   26,  64},
    {'A', "\"A\" Line : ", 6,  1,     MovementLines, 4,   27,  64},
    {'B', "\"B\" Line : ", 7,  1,     MovementLines, 5,   28,  64},
    {'C', "\"C\" Line : ", 8,  1,     MovementLines, 6,   29,  64},
    {'D', "\"D\" Line : ", 9,  1,     MovementLines, 7,   30,  64},
    {'E', "\"E\" Line : ", 10, 1,     MovementLines, 8,   31,  64},
    {'H', "\"H\" Line : ", 11, 1,     MovementLines, 9,   44,  64},
};

// KYT.SPL holds the spells by kind (names 1-5, timers 6-10, mana 11-15);
// the screen shows them by spell, one row each: name, mana, timer, each
// field 18 cells. One source line per screen row; every field is
// {key, label, row, column, lines, line, help, width}.
const ScreenField SpellFields[] = {
    {'1', "Spell 1: ", 3, 1, SpellLines, 1, 32, 5}, {'A', "Mana : ", 3, 19, SpellLines, 11, 33, 5}, {'T', "Timer: ", 3, 37, SpellLines, 6,  34, 5},
    {'2', "Spell 2: ", 4, 1, SpellLines, 2, 32, 5}, {'B', "Mana : ", 4, 19, SpellLines, 12, 33, 5}, {'U', "Timer: ", 4, 37, SpellLines, 7,  34, 5},
    {'3', "Spell 3: ", 5, 1, SpellLines, 3, 32, 5}, {'C', "Mana : ", 5, 19, SpellLines, 13, 33, 5}, {'V', "Timer: ", 5, 37, SpellLines, 8,  34, 5},
    {'4', "Spell 4: ", 6, 1, SpellLines, 4, 32, 5}, {'D', "Mana : ", 6, 19, SpellLines, 14, 33, 5}, {'W', "Timer: ", 6, 37, SpellLines, 9,  34, 5},
    {'5', "Spell 5: ", 7, 1, SpellLines, 5, 32, 5}, {'E', "Mana : ", 7, 19, SpellLines, 15, 33, 5}, {'X', "Timer: ", 7, 37, SpellLines, 10, 34, 5},
};

// Two rows of 79 cells: a 13-cell label and a 66-cell value.
const ScreenField PvpFields[] = {
  // key  label        row column lines     line help width
    {'1', "Players: ", 3,  1,     PvpLines, 1,   35,  66},
    {'2', "Mobiles: ", 4,  1,     PvpLines, 2,   36,  66},
};
// clang-format on

}  // namespace

// Each screen leaves one empty row between its last field row and Quit.
const FieldScreen MovementScreen = {
    .fields = MovementFields, .quitRow = 13, .leaveKeys = QuitOrEsc};
const FieldScreen SpellScreen = {.fields = SpellFields, .quitRow = 9, .leaveKeys = QuitOrEsc};
// The digit 0 leaves only here, as it does on the main menu.
constexpr char QuitEscOrZero[] = {'Q', static_cast<char>(Esc), '0', '\0'};
const FieldScreen PvpScreen = {.fields = PvpFields, .quitRow = 6, .leaveKeys = QuitEscOrZero};

void EditMovements() { RunFieldScreen(MovementScreen); }
void EditTimedSpells() { RunFieldScreen(SpellScreen); }
void EditPvpInformation() { RunFieldScreen(PvpScreen); }
