// SPDX-License-Identifier: MIT
// The main configuration editor: the lines of KYT.CFG in two columns.
#include "app/editor_tables.h"
#include "app/editors.h"

namespace {

// A left field fills columns 1 to 37, a right one (with its two leading
// spaces) columns 38 to 79, so the values of a column all end in the same
// cell and column 80 is never written.
constexpr uint8_t Left = 1;
constexpr uint8_t Right = 38;
constexpr auto Mov = ShownValue::WithMovExtension;
constexpr auto Masked = ShownValue::Masked;

// There is no field Q: Q leaves. The help lines skip 24 to 36 and 39 and
// 40, which belong to the other editors.
// clang-format off
const ScreenField ConfigFields[] = {
  // ln: the line of the file; hlp: its help line; wd: the cells of its value
  // key  label                 row column lines        ln  hlp wd  shown   afterEdit
    {'A', "Full Name: ",        3,  Left,  ConfigLines, 1,  1,  22},
    {'B', "Movement File: ",    3,  Right, ConfigLines, 2,  2,  21, Mov,    ReloadMovementFile},
    {'C', "Dial Number(s): ",   4,  Left,  ConfigLines, 3,  3,  17},
    {'D', "BBS Code: ",         4,  Right, ConfigLines, 4,  4,  26},
    {'E', "Handle: ",           5,  Left,  ConfigLines, 5,  5,  25},
    {'F', "Password: ",         5,  Right, ConfigLines, 6,  6,  26, Masked},
    {'G', "Rest %: ",           6,  Left,  ConfigLines, 7,  7,  25},
    {'H', "Bail %: ",           6,  Right, ConfigLines, 8,  8,  28},
    {'I', "Run %: ",            7,  Left,  ConfigLines, 9,  9,  26},
    {'J', "Run Multiplier: ",   7,  Right, ConfigLines, 10, 10, 20},
    {'K', "Mana Rest: ",        8,  Left,  ConfigLines, 11, 11, 22},
    {'L', "Main Weapon: ",      9,  Left,  ConfigLines, 12, 12, 20},
    {'M', "Hit String: ",       10, Left,  ConfigLines, 13, 13, 21},
    {'N', "Miss String: ",      10, Right, ConfigLines, 14, 14, 23},
    {'O', "Dual Weapon: ",      11, Left,  ConfigLines, 15, 15, 20},
    {'P', "Hit String: ",       12, Left,  ConfigLines, 16, 16, 21},
    {'R', "Miss String: ",      12, Right, ConfigLines, 17, 17, 23},
    {'S', "Combat Spell: ",     13, Left,  ConfigLines, 18, 18, 19},
    {'T', "Fight Heal: ",       14, Left,  ConfigLines, 19, 19, 21},
    {'U', "Rest Heal: ",        14, Right, ConfigLines, 20, 20, 25},
    {'V', "Post-Combat: ",      15, Left,  ConfigLines, 21, 21, 20},
    {'W', "Bail String: ",      15, Right, ConfigLines, 22, 22, 23},
    {'X', "Post-KYT Script: ",  16, Left,  ConfigLines, 23, 23, 16},
    {'Y', "DUAL Rounds: ",      16, Right, ConfigLines, 24, 37, 23},
    {'Z', "Disable Stealth?: ", 17, Left,  ConfigLines, 25, 38, 15},
    {'1', "Auto-Train?: ",      18, Left,  ConfigLines, 26, 41, 20},
    {'2', "Auto-Train Moves: ", 18, Right, ConfigLines, 27, 42, 18, Mov},
    {'3', "Lap Time Goal: ",    19, Left,  ConfigLines, 28, 43, 18},
};
// clang-format on

}  // namespace

const FieldScreen ConfigScreen = {.fields = ConfigFields, .quitRow = 20, .leaveKeys = QuitOrEsc};

void EditMainConfiguration() { RunFieldScreen(ConfigScreen); }
