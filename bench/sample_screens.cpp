// SPDX-License-Identifier: MIT
#include "bench/sample_screens.h"

#include <cstring>

#include "app/editors.h"
#include "app/main_menu.h"
#include "app/script_files.h"
#include "app/status_line.h"
#include "console/watchdog.h"
#include "platform/clock.h"
#include "platform/scripted_keyboard.h"

namespace {

// Values of the lengths a filled-in KYT.CFG has: names, numbers, strings.
void FillConfiguration() {
  const char* samples[] = {"Zed Tester", "DUNGEON", "555-0100", "KYT", "Zed", "secret",
                           "40",         "25",      "10",       "2",   "30"};
  for (int line = 1; line <= 28; ++line) {
    ConfigLines[line] = samples[(line - 1) % (sizeof samples / sizeof samples[0])];
  }
}

void CopyScreen(Grid& to) { std::memcpy(to, ScreenCells, sizeof to); }

}  // namespace

void StartMachine() {
  ResetTextScreen();
  UseSettableClock(12 * 3'600'000);
  StartScriptedKeyboard();
  InitConsole();
  StatusText = StartupStatusText;
  FillConfiguration();
}

void MakeSampleScreens(Grid& menu, Grid& editor) {
  StartMachine();
  ScriptKeys("0");
  MainMenu();
  CopyScreen(menu);
  ScriptKeys("q");
  EditMainConfiguration();
  CopyScreen(editor);
}
