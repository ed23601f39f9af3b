// SPDX-License-Identifier: MIT
#pragma once
// Runs the whole Configurator, as main() does, on scripted keys in a fresh
// folder of the fixture files, with a shot of the screen at every key read.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/configurator_state.h"
#include "app/main_menu.h"
#include "app/script_file_set.h"
#include "tests/support/script_fixtures.h"
#include "tests/support/test_machine.h"

class ProgramHarness : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTestMachine();
    ResetConfiguratorState();
    WriteScriptFixtures(folder);
    shots.clear();
    RecordScreenAtEveryKey(&shots);
  }
  int Run(std::string_view keys) { return RunWithKeys(RunConfigurator, keys); }
  // Every file of the fixture set, KYT.CFG first, to see what was written.
  std::vector<std::string> AllFiles() const {
    std::vector<std::string> bytes;
    for (const ScriptFile& file : ScriptFiles) bytes.push_back(folder.Read(FixtureName(file.id)));
    return bytes;
  }

  TempFolder folder;
  std::vector<ScreenShot> shots;
};
