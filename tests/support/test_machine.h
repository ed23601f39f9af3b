// SPDX-License-Identifier: MIT
#pragma once
// A PC for tests: the screen model, the scripted keyboard and the settable
// clock, reset for each test; helpers that read the screen like a person.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_screen.h"

constexpr int32_t Noon = 12 * 3'600'000;

// Fresh screen, empty scripted keyboard, settable clock at clockMs, no exit
// handlers, InitConsole run.
void StartTestMachine(int32_t clockMs = Noon);

// The characters of a screen row (1-based), all 80 of them.
std::string RowText(int row);
// len characters from column, row.
std::string TextAt(int column, int row, int len);
// The row with trailing spaces removed.
std::string TrimmedRow(int row);
uint8_t AttributeAt(int column, int row);
// The whole screen as 25 trimmed rows joined by newlines, for readable diffs.
std::string ScreenDump();

// The screen as it stood when the program read a key.
struct ScreenShot {
  ScreenCell cells[ScreenRows][ScreenColumns];
  int cursorColumn;
  int cursorRow;
  bool cursorVisible;
  std::string Row(int row) const;
  std::string Text(int column, int row, int len) const;
  std::string Trimmed(int row) const;
  std::string Dump() const;  // as ScreenDump gives the live screen
  // Every cell as its character and attribute, row by row, and the
  // cursor: equal for two screens that show exactly the same.
  std::string CellDump() const;
  uint8_t Attribute(int column, int row) const { return cells[row - 1][column - 1].attribute; }
};
ScreenShot TakeScreenShot();
// From now on, every key read takes a shot of the screen before the program
// acts on the key: shots[k] is the screen that waited for key k (0-based).
void RecordScreenAtEveryKey(std::vector<ScreenShot>* shots);

// A whole-screen dump, as ScreenDump gives it, with the given rows filled
// and every other row blank: the expected side of a screen comparison.
std::string DumpOfRows(const std::map<int, std::string>& rows);

// Names of parameterised tests from their cases' descriptions (a member
// `name`), with every character that is not a letter or digit as "_".
struct CaseName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& param) const {
    std::string name;
    for (char ch : std::string(param.param.name)) {
      name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    return name;
  }
};

// Runs a main program with the scripted keys and returns its exit code.
int RunWithKeys(void (*mainProgram)(), std::string_view keys);

// A fresh folder that becomes the current directory for the test's life.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  void Write(const std::string& name, std::string_view bytes) const;
  std::string Read(const std::string& name) const;
  bool Has(const std::string& name) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};
