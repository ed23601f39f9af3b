// SPDX-License-Identifier: MIT
#include "app/recovery_offer.h"

#include <string>
#include <vector>

#include "app/field_screen.h"
#include "app/recovery_files.h"
#include "app/recovery_scan.h"
#include "app/script_files.h"
#include "app/shown_file_names.h"
#include "app/status_line.h"
#include "console/line_input.h"
#include "platform/key_codes.h"
#include "platform/text_screen.h"

namespace {

// The list stands on rows 7 to 17; the choices and what they do below it,
// the key awaited on row 24, so that all of it shows on 24 rows.
constexpr int FirstListRow = 7;
constexpr int LastListRow = 17;
constexpr int ChoiceRow = 19;
constexpr int PromptRow = 24;
constexpr int NameCells = 28;
constexpr int ScriptNameCells = 20;

// "(R) Label", as the main menu writes its options.
PipeText Choice(uint8_t key, const char* label) {
  return Magenta + "(" + LightMagenta + ShortText::OfByte(key) + Magenta + ") " + White + label;
}

PipeText Number(int value) { return ShortText(std::to_string(value)); }

// A refused file's line ends with its verdict, since no differing lines were counted for it. For
// the others the count picks the wording: 1 gives "1 line differs from", 0 or 3 the plural.
PipeText EntryLine(const FoundRecovery& found) {
  PipeText line = "  " + LightCyan + NameInCells(found.name, NameCells) + LightGray + ": ";
  if (found.role == RecoveryRole::Refused) {
    return line + LightRed + OwnFileVerdictText(found.check.verdict) + LightGray + ", left alone";
  }
  line = line + White + Number(found.differing) + LightGray +
         (found.differing == 1 ? " line differs from " : " lines differ from ") + LightCyan +
         NameInCells(found.scriptName, ScriptNameCells);
  if (found.role == RecoveryRole::Older) line = line + LightGray + ", older";
  return line;
}

void DrawList() {
  // Rows 7 to 17 make 11. With 11 files all are drawn; with 12 only 10 are, and row 17 says 2
  // more, because the notice itself takes a file's row.
  const int rows = LastListRow - FirstListRow + 1;
  const int count = static_cast<int>(FoundRecoveries.size());
  // When they do not all fit, the last row says how many more there are.
  const int shown = count <= rows ? count : rows - 1;
  for (int i = 0; i < shown; ++i) {
    MoveCursor(1, FirstListRow + i);
    WritePipe(EntryLine(FoundRecoveries[i]));
  }
  if (shown < count) {
    MoveCursor(1, LastListRow);
    WritePipe(LightGray + "  ... and " + Number(count - shown) +
              " more: kytcfg --check names them all");
  }
}

void DrawOfferScreen() {
  ClearScreenWithStatus();
  WritePipe(TitleLine);
  WritePipe(SpaceString(29) + White + "R" + LightGray + "ecovery " + White + "F" + LightGray +
            "iles" + NewLine + NewLine);
  // True when every file found is refused. An empty list would pass as well (0 == 0), but
  // OfferRecoveryFiles returns before drawing in that case.
  if (CountOf(RecoveryRole::Refused) == static_cast<int>(FoundRecoveries.size())) {
    WritePipe(LightGray + "These files look like kytcfg's recovery files, but kytcfg did not" +
              NewLine + "write them; they are never read:");
  } else {
    WritePipe(LightGray + "An earlier run ended before it saved; its changes are kept in:");
  }
  DrawList();
}

// The choices and what they do; the key is read behind "Your Option: ".
uint8_t AskWhatToDo() {
  MoveCursor(1, ChoiceRow);
  WritePipe(Choice('R', "Take them into this run  ") + Choice('K', "Keep them for later  ") +
            Choice('D', "Delete them"));
  MoveCursor(1, ChoiceRow + 2);
  WritePipe(LightGray + "Taken in, the lines are this run's edits: quitting with saving on" +
            NewLine + "writes them, and then removes the files taken in.");
  // With this third line the text fills rows 21 to 23, the last ones above the prompt on row 24;
  // another line would run into it.
  if (CountOf(RecoveryRole::Refused) > 0) {
    WritePipe(NewLine + "Files kytcfg did not write stay as they are.");
  }
  MoveCursor(1, PromptRow);
  WritePipe(White + "Your Option" + LightRed + ": " + LightCyan);
  return ReadOptionKey();
}

void PauseOnPromptRow() {
  MoveCursor(1, PromptRow);
  PauseForEnter(SpaceString(33) + HitEnterText);
}

// D: what was removed and what not, under the list, until Enter.
void ShowRemoved(const std::vector<RecoveryRemoval>& removals) {
  // Blanks rows 19 to 23 only, so that the list above stays in view. Each write stops one cell
  // short of the full width to keep it from running on to the next row.
  for (int row = ChoiceRow; row < PromptRow; ++row) {
    MoveCursor(1, row);
    WritePipe(LightGray + SpaceString(ScreenColumns - 1));
  }
  int removed = 0;
  for (const RecoveryRemoval& removal : removals) removed += removal.removed ? 1 : 0;
  const int count = static_cast<int>(removals.size());
  MoveCursor(1, ChoiceRow);
  // With three files and one failure this reads "Deleted 2 of 3 recovery files.", and the
  // failure's note follows on row 20.
  WritePipe(White + "Deleted " + Number(removed) + " of " + Number(count) +
            (count == 1 ? " recovery file." : " recovery files.") + NewLine);
  int row = ChoiceRow + 1;
  for (const RecoveryRemoval& removal : removals) {
    // Removed files are already in the count, so failures alone are spelt out. Rows 20 to 23 take
    // four of them; the others are still in RecoveryNotes, where the caller put every note.
    if (removal.removed || row >= PromptRow) continue;
    WritePipe(LightRed + EscapedForScreen(ShortText(removal.note)) + NewLine);
    ++row;
  }
  PauseOnPromptRow();
}

}  // namespace

// Works on what FindRecoveryFiles left in FoundRecoveries, so the scan must have run before. It
// returns after one choice, and any key other than the four handled draws the screen again and
// asks anew.
void OfferRecoveryFiles() {
  if (FoundRecoveries.empty()) return;
  HideCursor();
  // Neither taking in nor deleting touches a refused file, so with nothing else in the list there
  // is no choice to offer, only a pause.
  if (CountOf(RecoveryRole::Refused) == static_cast<int>(FoundRecoveries.size())) {
    DrawOfferScreen();
    PauseOnPromptRow();
    return;
  }
  for (;;) {
    DrawOfferScreen();
    uint8_t key = AskWhatToDo();
    if (key == 'R') {
      // Copies the offered lines into the tables; the recovery files themselves stay in the folder
      // at this point.
      TakeInOfferedRecoveries();
      return;
    }
    if (key == 'K' || key == Esc) return;
    if (key == 'D') {
      // Passing true removes the older files along with the offered ones.
      std::vector<RecoveryRemoval> removals = RemoveRecoveries(true);
      // Every note is queued, successes too, before the screen waits for Enter; the screen itself
      // spells out failures only.
      for (const RecoveryRemoval& removal : removals)
        RecoveryNotes.push_back("kytcfg: " + removal.note);
      ShowRemoved(removals);
      return;
    }
  }
}
