// SPDX-License-Identifier: MIT
#pragma once
// The keyboard of tests: key codes scripted in advance, each due at a moment
// of the settable clock. A wait for input moves the settable clock on to the
// next due key (or by the whole wait when none is due in it), so a test of
// the ten-minute idle limit takes microseconds.
#include <cstdint>
#include <string_view>

#include "platform/keyboard.h"

InputBackend ScriptedKeyboardBackend();

// Clears the script and the queue and installs the scripted backend.
void StartScriptedKeyboard();
// Codes due now, or when the settable clock's monotonic count reaches dueMs.
void ScriptKeys(std::string_view codes);
void ScriptKeysAt(int64_t dueMs, std::string_view codes);
// A paste of these characters, a click at a cell, a turn of the wheel: due
// now, as the terminal would queue them.
void ScriptPaste(std::string_view characters);
void ScriptPasteAt(int64_t dueMs, std::string_view characters);
void ScriptClick(int column, int row);
void ScriptClickAt(int64_t dueMs, int column, int row);
void ScriptWheel(KeyKind direction);  // WheelBack or WheelForward
int ScriptedKeysLeft();
