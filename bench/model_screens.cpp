// SPDX-License-Identifier: MIT
#include "bench/model_screens.h"

#include <filesystem>

#include "app/main_menu.h"
#include "console/console_start.h"
#include "platform/clock.h"
#include "platform/file_services.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"
#include "platform/scripted_keyboard.h"
#include "terminal/glyphs.h"

namespace {

// Where RecordScreen puts its shots. These point to vectors owned by others: ScreensAtKeys sets
// them for one run, and OpenAfterShot swaps them briefly. recorded must be set before RecordScreen
// runs, while a null recordedCursors means no cursors are wanted.
std::vector<CellGrid>* recorded = nullptr;
std::vector<ModelCursor>* recordedCursors = nullptr;

void RecordScreen() {
  CellGrid grid;
  for (int row = 0; row < ScreenRows; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      grid[row][column] = ScreenCells[row][column];
    }
  }
  recorded->push_back(grid);
  if (recordedCursors != nullptr) {
    recordedCursors->push_back({CursorRow(), CursorColumn(), CursorVisible()});
  }
}

}  // namespace

bool ScreensAtKeys(const std::string& folder, std::string_view keys, std::vector<CellGrid>& shots,
                   std::string& whyNot, std::vector<ModelCursor>* cursors) {
  std::error_code error;
  const std::filesystem::path previous = std::filesystem::current_path();
  // The working directory belongs to the whole process, so it is changed for the run and set back
  // afterwards. A failure here returns before any shared state is touched.
  std::filesystem::current_path(folder, error);
  if (error) {
    whyNot = "cannot enter " + folder + ": " + error.message();
    return false;
  }
  shots.clear();
  recorded = &shots;
  recordedCursors = cursors;
  if (cursors != nullptr) cursors->clear();
  ClearExitHandlers();
  ResetTextScreen();
  UseSettableClock(12 * 3'600'000);
  StartScriptedKeyboard();
  InitConsole();
  AfterKeyRead = RecordScreen;
  ScriptKeys(keys);
  int exitCode = RunProgram(RunConfigurator);
  // The hook and both pointers are cleared because they lead to the caller's vectors, which may
  // not outlive this call.
  AfterKeyRead = nullptr;
  recorded = nullptr;
  recordedCursors = nullptr;
  std::filesystem::current_path(previous, error);
  if (exitCode != 0 || shots.size() != keys.size()) {
    whyNot = "the in-process run ended with exit code " + std::to_string(exitCode) + " after " +
             std::to_string(shots.size()) + " of " + std::to_string(keys.size()) + " keys";
    return false;
  }
  return true;
}

// Row 1 reads cells[0]; the range is not checked, so row must lie in 1 to ScreenRows.
std::string ModelRowText(const CellGrid& cells, int row) {
  std::string text;
  for (const ScreenCell& cell : cells[row - 1]) {
    char encoded[4];
    text.append(encoded, static_cast<size_t>(EncodeUtf8(GlyphOf(cell.character), encoded)));
  }
  return text;
}

namespace {

// Doubles as the flag: non-null means the shot is still to be taken.
CellGrid* shotAtFirstOpen = nullptr;
ModelCursor* cursorAtFirstOpen = nullptr;

// Takes the shot at the first open, then opens as usual.
int OpenAfterShot(const char* path, int flags, mode_t mode) {
  if (shotAtFirstOpen != nullptr) {
    std::vector<CellGrid> one;
    std::vector<ModelCursor> itsCursor;
    // The run's own vectors are set aside so that this extra shot does not land among the key
    // shots. For "\r0" it would make three shots for two keys, and ScreensAtKeys would report a
    // failure.
    std::vector<CellGrid>* keptShots = recorded;
    std::vector<ModelCursor>* keptCursors = recordedCursors;
    recorded = &one;
    recordedCursors = &itsCursor;
    RecordScreen();
    recorded = keptShots;
    recordedCursors = keptCursors;
    *shotAtFirstOpen = one[0];
    *cursorAtFirstOpen = itsCursor[0];
    shotAtFirstOpen = nullptr;
  }
  // Calls the real function directly, since FileCalls.open is this very function during the run.
  return RealFileCalls.open(path, flags, mode);
}

}  // namespace

bool ScreenWhenReadingStarts(const std::string& folder, CellGrid& shot, ModelCursor& cursor,
                             std::string& whyNot) {
  std::vector<CellGrid> shots;
  shotAtFirstOpen = &shot;
  cursorAtFirstOpen = &cursor;
  FileCalls.open = OpenAfterShot;
  const bool ran = ScreensAtKeys(folder, "\r0", shots, whyNot);
  // Has to be read before the next line clears the pointer, which would make every run look as if
  // it had taken its shot.
  const bool taken = shotAtFirstOpen == nullptr;
  shotAtFirstOpen = nullptr;
  FileCalls = RealFileCalls;
  if (ran && !taken) whyNot = "the run opened no file";
  return ran && taken;
}
