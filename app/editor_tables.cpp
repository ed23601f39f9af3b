// SPDX-License-Identifier: MIT
#include "app/editor_tables.h"

// Pairs each script file with the fields that show it; LineNames follows the order of these rows.
const EditorTable EditorTables[5] = {
    {ScriptFileId::Config, ConfigScreen.fields}, {ScriptFileId::Movements, MovementScreen.fields},
    {ScriptFileId::Spells, SpellScreen.fields},  {ScriptFileId::Pvp, PvpScreen.fields},
    {ScriptFileId::Relog, RelogFields},
};
