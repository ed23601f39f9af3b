// SPDX-License-Identifier: MIT
#include "app/main_menu.h"

#include "app/editors.h"
#include "app/field_screen.h"
#include "app/script_files.h"
#include "app/status_line.h"
#include "console/line_input.h"
#include "platform/exit_codes.h"
#include "platform/program_end.h"
#include "platform/text_screen.h"

bool SaveOnExit = true;

namespace {

constexpr uint8_t Esc = 27;

// The menu's texts keep one line each, as they stand on the screen.
// clang-format off
PipeText MovementOptionLine() {
  const ScriptLine& name = ConfigLines[2];
  uint8_t padding = name.length < 8 ? static_cast<uint8_t>(8 - name.length) : 0;
  return "|\x05(|d2|\x05) |\x0f" "Edit Movements          |\x0b(" + name + SpaceString(padding) +
         ".MOV)|e";
}

PipeText SaveOptionLine() {
  const PipeText start = "|\x05(|d6|\x05) |\x0fSave Changes            |\x0b(";
  if (!ChangesMade) return start + "            )|e|e";
  return start + (SaveOnExit ? "  ON EXIT   )|e|e" : "  DISCARD   )|e|e");
}

void DrawMainMenu() {
  ClearScreenWithStatus();
  WritePipe(TitleLine);
  WritePipe(SpaceString(31) + "|\x0fM|\x07" "ain |\x0fM|\x07" "enu|e|e");
  WritePipe("|\x0fO|\x07ptions|\x0c:|e|e");
  WritePipe("|\x05(|d1|\x05) |\x0f" "Edit Main Configuration |\x0b(KYT     .CFG)|e");
  WritePipe(MovementOptionLine());
  WritePipe("|\x05(|d3|\x05) |\x0f" "Edit Timed Spells       |\x0b(KYT     .SPL)|e");
  WritePipe("|\x05(|d4|\x05) |\x0f" "Edit PVP Information    |\x0b(KYT     .PVP)|e|e");
  WritePipe("|\x05(|d5|\x05) |\x0f" "Edit Relog Information  |\x0b(RELOG   .KYT)|e|e");
  WritePipe(SaveOptionLine());
  WritePipe("|\x05(|d7|\x05) |\x0fTroubleshooting|e");
  WritePipe("|e|\x05(|d0|\x05) |\x0fQuit|e|e");
  WritePipe("|\x0fYour Option|\x0c: |\x0b");
}

// clang-format on

// Acts on one menu key (upper case); false when the key leaves the menu.
bool ActOnMenuKey(uint8_t key) {
  switch (key) {
    case '1': EditMainConfiguration(); break;
    case '2': EditMovements(); break;
    case '3': EditTimedSpells(); break;
    case '4': EditPvpInformation(); break;
    case '5': EditRelogInformation(); break;
    case '6': SaveOnExit = !SaveOnExit; break;
    case '7': TroubleshootingScreen(); break;
    case '0':
    case 'Q':
    case Esc: return false;
    default: break;
  }
  return true;
}

// clang-format off
void ShowStartupScreen() {
  HideCursor();
  ClearScreenWithStatus();
  WritePipe(TitleLine);
  WritePipe(SpaceString(31) + "|\x0fP|\x07reparing |\x0f" "F|\x07iles...|e");
  ShowStatus(StartupStatusText);
}

void ExitConfigurator() {
  ClearScreenWithStatus();
  WritePipe(TitleLine);
  if (ChangesMade && SaveOnExit) {
    SaveScriptFiles();
    WritePipe("|\x0f" "Changes saved.|e");
  }
  WritePipe("|\x0fThanks for using KYT! Good Luck!|e|\x07");
  ShowCursor();
  EndProgram(ExitDone);
}
// clang-format on

}  // namespace

void MainMenu() {
  ChangesMade = false;
  SaveOnExit = true;
  for (;;) {
    DrawMainMenu();
    if (!ActOnMenuKey(ReadOptionKey())) return;
  }
}

void RunConfigurator() {
  PausePrompt = SpaceString(33) + HitEnterText;
  ShowStartupScreen();
  LoadScriptFiles();
  LoadHelpFile();
  MoveCursor(1, 10);
  WritePipe(SpaceString(34) + "|\x0fSuccess!");
  MoveCursor(1, 13);
  ShowCursor();
  PauseForEnter();
  PausePrompt = HitEnterText;
  MainMenu();
  ExitConfigurator();
}
