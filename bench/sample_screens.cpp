// SPDX-License-Identifier: MIT
#include "bench/sample_screens.h"

#include <cstring>

#include "app/configurator_state.h"
#include "app/editors.h"
#include "app/main_menu.h"
#include "app/script_files.h"
#include "app/status_line.h"
#include "console/console_start.h"
#include "platform/clock.h"
#include "platform/program_end.h"
#include "platform/scripted_keyboard.h"

namespace {

// Values of the lengths a filled-in KYT.CFG has: names, numbers, strings.
void FillConfiguration() {
  const char* samples[] = {"Zed Tester", "DUNGEON", "555-0100", "KYT", "Zed", "secret",
                           "40",         "25",      "10",       "2",   "30"};
  for (int line = 1; line <= ConfigLineCount; ++line) {
    ConfigLines[line] = samples[(line - 1) % (sizeof samples / sizeof samples[0])];
  }
}

// The parameter is a reference to the array, so sizeof gives the whole grid and not the size of a
// pointer.
void CopyScreen(Grid& to) { std::memcpy(to, ScreenCells, sizeof to); }

}  // namespace

void StartMachine() {
  ClearExitHandlers();  // InitConsole pushes its step on every start
  ResetTextScreen();
  UseSettableClock(12 * 3'600'000);
  StartScriptedKeyboard();
  InitConsole();
  ResetConfiguratorState();
  StatusText = StartupStatusText;
  FillConfiguration();
}

void MakeSampleScreens(Grid& menu, Grid& editor) {
  StartMachine();
  // Each key is scripted before the call that reads it, and the screen is copied after that call
  // returns.
  ScriptKeys("0");
  MainMenu();
  CopyScreen(menu);
  ScriptKeys("q");
  EditMainConfiguration();
  CopyScreen(editor);
}
