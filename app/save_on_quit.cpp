// SPDX-License-Identifier: MIT
#include "app/save_on_quit.h"

#include <string>

#include "app/field_editor.h"
#include "app/field_screen.h"
#include "app/recovery_files.h"
#include "app/script_files.h"
#include "app/shown_file_names.h"
#include "app/status_line.h"
#include "platform/key_codes.h"
#include "platform/program_end.h"
#include "platform/text_screen.h"

namespace {

// The four rows under the main menu, above the status line.
constexpr int FirstPromptRow = 21;
constexpr int LastPromptRow = 24;
constexpr int RowCells = ScreenColumns - 1;  // column 80 is never written

// "(K) Label", as the main menu writes its options.
PipeText Choice(uint8_t key, const char* label) {
  return Magenta + "(" + LightMagenta + ShortText::OfByte(key) + Magenta + ") " + White + label;
}

// Blanks rows 21 to 24, writes the three lines of the prompt there and
// reads the answer behind "Your Option: " on row 24. The cursor is hidden
// here, as the menu's key left it.
uint8_t AskOnPromptRows(const PipeText& first, const PipeText& second, const PipeText& choices) {
  for (int row = FirstPromptRow; row <= LastPromptRow; ++row) {
    MoveCursor(1, row);
    WritePipe(LightGray + SpaceString(RowCells));
  }
  MoveCursor(1, FirstPromptRow);
  WritePipe(first + NewLine + second + NewLine + choices + NewLine);
  WritePipe(White + "Your Option" + LightRed + ": " + LightCyan);
  return ReadOptionKey();
}

enum class Answer : uint8_t { GoOn, BackToMenu, Quit };

// Another program wrote the file since it was read: overwrite it, or go
// back to the menu (where the user may quit without saving).
Answer AskToOverwrite(const ShortText& name) {
  const PipeText said = " was changed on disk since it was read.";
  PipeText first = LightRed + NameInCells(name, RowCells - said.length) + White + said;
  PipeText second = LightGray + "Saving now would replace what another program wrote there.";
  PipeText choices = Choice('O', "Overwrite it   ") + Choice('M', "Back to the menu");
  for (;;) {
    uint8_t key = AskOnPromptRows(first, second, choices);
    if (key == 'O') return Answer::GoOn;
    if (key == 'M' || key == Esc) return Answer::BackToMenu;
  }
}

// Every file changed on disk is asked about, in the order of saving.
bool OverwriteAllowed() {
  for (int index = NextFileChangedOnDisk(0); index >= 0; index = NextFileChangedOnDisk(index + 1)) {
    ShortText name = NameOnDisk(ScriptFileName(ScriptFiles[index], FileUse::ReadOrWrite));
    if (AskToOverwrite(name) != Answer::GoOn) return false;
  }
  return true;
}

PipeText ErrorText(const FileFailure& failure) {
  return LightRed + "DOS error " + ShortText(std::to_string(failure.errorNumber)) + " (" +
         DosErrorMeaning(failure.errorNumber) + ").";
}

// What the next start's repair makes of a save that could not be undone.
PipeText RepairSaid(const FileFailure& failure) {
  return failure.repairMakesNew ? " The next start completes this save."
                                : " The next start puts every file back.";
}

// What failed and what to do. A set left mixed (a file that could not be
// put back), or one that what the save left would complete, is for the
// repair of the next start: a second save in this run must not meet what
// the first left, so the only way on is to quit.
Answer AskAfterFailure(const FileFailure& failure) {
  const PipeText said = "Not saved: ";
  PipeText first = LightRed + said + White + NameInCells(failure.fileName, RowCells - said.length);
  if (failure.setLeftMixed || failure.repairMakesNew) {
    PipeText second = ErrorText(failure) + White + RepairSaid(failure);
    while (AskOnPromptRows(first, second, Choice('Q', "Quit")) != 'Q') {
    }
    return Answer::Quit;
  }
  PipeText second = ErrorText(failure) + White + " No file was changed.";
  PipeText choices = Choice('R', "Try again   ") + Choice('M', "Back to the menu   ") +
                     Choice('Q', "Quit without saving");
  for (;;) {
    uint8_t key = AskOnPromptRows(first, second, choices);
    if (key == 'R') return Answer::GoOn;
    if (key == 'M' || key == Esc) return Answer::BackToMenu;
    if (key == 'Q') return Answer::Quit;
  }
}

[[noreturn]] void QuitWithoutSaving(const FileFailure& failure) {
  // A set left mixed may come back all old at the next start: the edits
  // are kept, as on an end the user did not choose.
  UserChoseTheEnd = !failure.setLeftMixed && !failure.repairMakesNew;
  ClearScreenWithStatus();
  WritePipe(TitleLine);
  WritePipe(White + "Thanks for using KYT! Good Luck!" + NewLine + LightGray);
  ShowCursor();
  StopWithRunError(failure.errorNumber, failure.fileName);
}

}  // namespace

QuitSave SaveOnQuitting() {
  for (;;) {
    if (!OverwriteAllowed()) return QuitSave::BackToMenu;
    FileFailure failure = SaveScriptFiles();
    if (failure.errorNumber == 0) return QuitSave::Saved;
    switch (AskAfterFailure(failure)) {
      case Answer::GoOn: break;
      case Answer::BackToMenu: return QuitSave::BackToMenu;
      case Answer::Quit: QuitWithoutSaving(failure);
    }
  }
}
