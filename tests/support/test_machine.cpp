// SPDX-License-Identifier: MIT
#include "tests/support/test_machine.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "console/console_start.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"
#include "platform/scripted_keyboard.h"
#include "platform/text_screen.h"

// Resets the global screen, clock, keyboard and exit handlers, runs programs on scripted keys, and
// reads the screen back as text, live or from a copied shot. Shots are taken through the
// AfterKeyRead hook, which a machine start clears, so a test starts the machine, then turns
// recording on, then runs the keys. Rows and columns count from 1 here but index the cell arrays
// from 0.
void StartTestMachine(int32_t clockMs) {
  ClearExitHandlers();
  AfterKeyRead = nullptr;
  ResetTextScreen();
  UseSettableClock(clockMs);
  StartScriptedKeyboard();
  InitConsole();
}

std::string RowText(int row) {
  std::string text;
  for (int column = 1; column <= ScreenColumns; ++column) {
    text += static_cast<char>(ScreenCells[row - 1][column - 1].character);
  }
  return text;
}

// A len past the row's end is cut short: column 79 with len 5 gives two characters.
std::string TextAt(int column, int row, int len) { return RowText(row).substr(column - 1, len); }

std::string TrimmedRow(int row) {
  std::string text = RowText(row);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

uint8_t AttributeAt(int column, int row) { return ScreenCells[row - 1][column - 1].attribute; }

std::string ScreenDump() {
  std::string dump;
  for (int row = 1; row <= ScreenRows; ++row) dump += TrimmedRow(row) + "\n";
  return dump;
}

// Texts are taken as given, so one with trailing spaces never equals a trimmed dump; rows off the
// screen are ignored.
std::string DumpOfRows(const std::map<int, std::string>& rows) {
  std::string dump;
  for (int row = 1; row <= ScreenRows; ++row) {
    auto it = rows.find(row);
    dump += (it == rows.end() ? "" : it->second) + "\n";
  }
  return dump;
}

std::string ScreenShot::Row(int row) const {
  std::string text;
  for (const ScreenCell& cell : cells[row - 1]) text += static_cast<char>(cell.character);
  return text;
}

std::string ScreenShot::Text(int column, int row, int len) const {
  return Row(row).substr(column - 1, len);
}

std::string ScreenShot::Trimmed(int row) const {
  std::string text = Row(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string ScreenShot::Dump() const {
  std::string dump;
  for (int row = 1; row <= ScreenRows; ++row) dump += Trimmed(row) + "\n";
  return dump;
}

std::string ScreenShot::CellDump() const {
  std::string dump;
  // Two hex digits and the closing NUL need three bytes; attribute 0x1E prints as "1E".
  char attribute[4];
  for (int row = 1; row <= ScreenRows; ++row) {
    dump += Row(row) + "\n";
    for (const ScreenCell& cell : cells[row - 1]) {
      std::snprintf(attribute, sizeof attribute, "%02X", cell.attribute);
      dump += attribute;
    }
    dump += "\n";
  }
  return dump + "cursor " + std::to_string(cursorColumn) + "," + std::to_string(cursorRow) +
         (cursorVisible ? " shown\n" : " hidden\n");
}

ScreenShot TakeScreenShot() {
  ScreenShot shot{};
  std::memcpy(shot.cells, ScreenCells, sizeof shot.cells);
  shot.cursorColumn = CursorColumn();
  shot.cursorRow = CursorRow();
  shot.cursorVisible = CursorVisible();
  return shot;
}

namespace {
// Borrowed from the caller: the vector must outlive every key read while the hook is set.
std::vector<ScreenShot>* recordedShots = nullptr;
void RecordShot() { recordedShots->push_back(TakeScreenShot()); }
}  // namespace

void RecordScreenAtEveryKey(std::vector<ScreenShot>* shots) {
  recordedShots = shots;
  AfterKeyRead = RecordShot;
}

int RunWithKeys(void (*mainProgram)(), std::string_view keys) {
  ScriptKeys(keys);
  return RunProgram(mainProgram);
}

TempFolder::TempFolder() : previous_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "kytcfg-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  std::filesystem::current_path(path_);
}

TempFolder::~TempFolder() {
  // Errors go into this code because a destructor must not throw.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  // A test may have taken away the owner's rights to the folder; without them its entries could
  // not be removed.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::Write(const std::string& name, std::string_view bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as "", the same as an empty one; Has tells a missing file
// apart.
std::string TempFolder::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool TempFolder::Has(const std::string& name) const {
  // symlink_status does not follow links, so a dangling link counts as present.
  return std::filesystem::exists(std::filesystem::symlink_status(path_ / name));
}
