// SPDX-License-Identifier: MIT
#include "app/main_menu.h"

#include <string>
#include <string_view>

#include "app/changed_lines.h"
#include "app/editors.h"
#include "app/field_screen.h"
#include "app/recovery_files.h"
#include "app/recovery_offer.h"
#include "app/recovery_scan.h"
#include "app/save_on_quit.h"
#include "app/script_files.h"
#include "app/shown_file_names.h"
#include "app/status_line.h"
#include "console/line_input.h"
#include "platform/exit_codes.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"
#include "platform/text_screen.h"

bool SaveOnExit = true;

namespace {

constexpr PipeLiteral MenuKeyOpening = Magenta + "(" + LightMagenta;
constexpr PipeLiteral MenuKeyClosing = Magenta + ") " + White;
constexpr PipeLiteral MenuHeading =
    White + "M" + LightGray + "ain " + White + "M" + LightGray + "enu" + NewLine + NewLine;
constexpr PipeLiteral OptionsHeading =
    White + "O" + LightGray + "ptions" + LightRed + ":" + NewLine + NewLine;

// The pieces below go into the pipe text being written.

// "(1) Label": the key in light magenta between magenta brackets, the label
// in white.
void PutMenuOption(uint8_t key, std::string_view label) {
  WritePipePiece(MenuKeyOpening);
  WritePipePiece(key);
  WritePipePiece(MenuKeyClosing);
  WritePipePiece(label);
}

// What an option edits or holds, after its label in light cyan: "(text)".
void PutOptionState(std::string_view text, uint8_t padding = 0, std::string_view extension = {}) {
  WritePipePiece(LightCyan);
  WritePipePiece("(");
  WritePipePiece(text);
  WritePipeRepeat(' ', padding);
  WritePipePiece(extension);
  WritePipePiece(")");
}

// A file as the menu shows it, from the file set's table: "(KYT     .CFG)",
// the base name padded to eight.
void PutMenuFileName(std::string_view base, std::string_view extension) {
  PutOptionState(base, base.size() < 8 ? static_cast<uint8_t>(8 - base.size()) : 0, extension);
}

void WriteFileOption(uint8_t key, std::string_view label, ScriptFileId id,
                     std::string_view lineBreaks) {
  const std::string_view name = FileOf(id).name;
  const size_t dot = name.find('.');
  StartPipeText();
  PutMenuOption(key, label);
  PutMenuFileName(name.substr(0, dot), name.substr(dot));
  WritePipePiece(lineBreaks);
  EndPipeText();
}

void WriteMovementOption() {
  const ScriptFile& movements = FileOf(ScriptFileId::Movements);
  const ScriptLine& stored = ConfigLines[MovementNameLine];
  StartPipeText();
  PutMenuOption('2', "Edit Movements          ");
  if (NamesAFileHere(movements, FileUse::StartupTest)) {
    PutMenuFileName(stored.View(), movements.startupTestExtension);
  } else {
    // A name that names no file of this folder is shown escaped: its bytes
    // could step back over the line and hide what it is.
    PutMenuFileName(EscapedForScreen(stored).View(), movements.startupTestExtension);
  }
  WritePipePiece(NewLine);
  EndPipeText();
}

void WriteSaveOption() {
  std::string_view state = "            ";
  if (ChangesMade) state = SaveOnExit ? "  ON EXIT   " : "  DISCARD   ";
  StartPipeText();
  PutMenuOption('6', "Save Changes            ");
  PutOptionState(state);
  WritePipePiece(TwoLineBreaks);
  EndPipeText();
}

void DrawMainMenu() {
  ClearScreenWithStatus();
  WritePipe(TitleLine);
  WritePipeJoined(Spaces(31), MenuHeading);
  WritePipe(OptionsHeading);
  WriteFileOption('1', "Edit Main Configuration ", ScriptFileId::Config, NewLine.View());
  WriteMovementOption();
  WriteFileOption('3', "Edit Timed Spells       ", ScriptFileId::Spells, NewLine.View());
  WriteFileOption('4', "Edit PVP Information    ", ScriptFileId::Pvp, TwoLineBreaks.View());
  WriteFileOption('5', "Edit Relog Information  ", ScriptFileId::Relog, TwoLineBreaks.View());
  WriteSaveOption();
  StartPipeText();
  PutMenuOption('7', "Troubleshooting");
  WritePipePiece(NewLine);
  EndPipeText();
  StartPipeText();
  WritePipePiece(NewLine);
  PutMenuOption('0', "Quit");
  WritePipePiece(TwoLineBreaks);
  EndPipeText();
  WritePipe(OptionPrompt);
}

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

void ShowStartupScreen() {
  HideCursor();
  ClearScreenWithStatus();
  WritePipe(TitleLine);
  WritePipe(SpaceString(31) + White + "P" + LightGray + "reparing " + White + "F" + LightGray +
            "iles..." + NewLine);
  ShowStatus(StartupStatusText);
  // Seen before the files are read, however long that takes.
  ShowScreenNow();
}

void RunMenuUntilQuit() {
  for (;;) {
    DrawMainMenu();
    if (!ActOnMenuKey(ReadOptionKey())) return;
  }
}

// The save comes first, under the menu still on the screen, where a
// failure or another program's change can be asked about; the exit screen
// follows once it is done.
void ExitConfigurator() {
  bool saved = false;
  while (ChangesMade && SaveOnExit) {
    if (SaveOnQuitting() == QuitSave::Saved) {
      saved = true;
      break;
    }
    RunMenuUntilQuit();
  }
  UserChoseTheEnd = true;
  // The recovery files taken in are in the files now (or held nothing the
  // files do not).
  if (RecoveriesTakenIn && (saved || !RecoveredLinesChanged)) {
    for (const RecoveryRemoval& removal : RemoveRecoveries(false))
      RecoveryNotes.push_back("kytcfg: " + removal.note);
  }
  ClearScreenWithStatus();
  WritePipe(TitleLine);
  if (saved) WritePipe(White + "Changes saved." + NewLine);
  WritePipe(White + "Thanks for using KYT! Good Luck!" + NewLine + LightGray);
  ShowCursor();
  // A signal that came during the save waited for it to finish: the run
  // ends with its code, the saved files and this screen as they are.
  SavedOnQuitting = saved;
  NapForInput(0);
  EndProgram(ExitDone);
}

}  // namespace

void MainMenu() {
  // Lines taken in from recovery files are edits of this run.
  ChangesMade = RecoveredLinesChanged;
  SaveOnExit = true;
  RunMenuUntilQuit();
}

void RunConfigurator() {
  ShowStartupScreen();
  LoadScriptFiles();
  FindRecoveryFiles();
  ReleaseStartupListing();
  // From here an end the user did not choose keeps the changes not saved.
  PushExitHandler(KeepUnsavedChanges);
  LoadHelpFile();
  MoveCursor(1, 10);
  WritePipe(SpaceString(34) + White + "Success!");
  MoveCursor(1, 13);
  ShowCursor();
  PauseForEnter(SpaceString(33) + HitEnterText);
  OfferRecoveryFiles();
  MainMenu();
  ExitConfigurator();
}
