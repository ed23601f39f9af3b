// SPDX-License-Identifier: MIT
// Any sequence of key codes into the whole program, on a folder of fixture
// files, with the scripted keyboard and the settable clock: every run ends
// through RunProgram (a quit, or the watchdog once the keys run out) with
// exit code 0, the cursor stays on the screen at every key, and no file is
// written unless the keys quit after a change with saving on; then the five
// files are exactly the tables in their written form.
#include <filesystem>
#include <string_view>

#include "app/configurator_state.h"
#include "app/main_menu.h"
#include "app/script_files.h"
#include "app/status_line.h"
#include "fuzz/fuzz_checks.h"
#include "platform/program_end.h"
#include "platform/scripted_keyboard.h"
#include "tests/support/file_sandbox.h"
#include "tests/support/run_watch.h"
#include "tests/support/script_fixtures.h"
#include "tests/support/test_machine.h"

namespace {

TempFolder* folder = nullptr;
FolderContents fixtures;

// Keys past the keyboard queue's room would be dropped unread.
constexpr size_t MaxKeys = 4000;

void RestoreFixtures() {
  for (const auto& entry : std::filesystem::directory_iterator(folder->Path())) {
    std::filesystem::remove_all(entry.path());
  }
  WriteScriptFixtures(*folder);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder = new TempFolder();  // lives as long as the fuzzer
  WriteScriptFixtures(*folder);
  fixtures = ReadFolder(folder->Path());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > MaxKeys) return -1;  // not added to the corpus
  StartTestMachine();
  ResetConfiguratorState();
  StartRunWatch();
  EnterFileSandbox();
  ScriptKeys(std::string_view(reinterpret_cast<const char*>(data), size));
  int exitCode = RunProgram(RunConfigurator);
  LeaveFileSandbox();
  FolderContents after = ReadFolder(folder->Path());
  std::string fault = CheckRunEnd(exitCode, fixtures, after);
  FUZZ_CHECK(fault.empty(), "%s", fault.c_str());
  if (after != fixtures) RestoreFixtures();
  return 0;
}
