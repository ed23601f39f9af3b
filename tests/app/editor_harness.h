// SPDX-License-Identifier: MIT
#pragma once
// Runs one screen of the Configurator on scripted keys, as the main menu
// calls it: every table empty, help line n reading "Help n", status line
// empty, and a shot of the screen at every key read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/configurator_state.h"
#include "app/script_files.h"
#include "app/status_line.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"
#include "platform/scripted_keyboard.h"
#include "tests/support/script_fixtures.h"
#include "tests/support/test_machine.h"

namespace editor_harness {
inline void (*screenUnderTest)() = nullptr;
inline bool screenReturned = false;
inline void CallScreenUnderTest() {
  screenUnderTest();
  screenReturned = true;
}
}  // namespace editor_harness

class EditorHarness : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }

  // A fresh machine; callable again for each case of a table.
  void Start() {
    shots.clear();
    StartTestMachine();
    ResetConfiguratorState();
    std::string record = HelpRecordFixture();
    std::memcpy(HelpRecord, record.data(), HelpRecordSize);
    RecordScreenAtEveryKey(&shots);
  }

  // True when the screen returned by itself. When the keys run out first,
  // the watchdog ends the run after its virtual minutes and this is false.
  bool Run(void (*screen)(), std::string_view keys) {
    editor_harness::screenUnderTest = screen;
    editor_harness::screenReturned = false;
    ScriptKeys(keys);
    RunProgram(editor_harness::CallScreenUnderTest);
    return editor_harness::screenReturned;
  }

  // Keys not read yet: still in the script or already in the keyboard's
  // queue.
  static int KeysLeft() { return ScriptedKeysLeft() + QueuedKeyCount(); }

  // The screen that waited for key k (0-based) of the script.
  const ScreenShot& Shot(size_t k) const { return shots.at(k); }

  std::vector<ScreenShot> shots;
};

// "text" padded in front to width cells, as a value shorter than its column
// stands in it.
inline std::string RightAligned(const std::string& text, size_t width) {
  return std::string(width - text.size(), ' ') + text;
}
