// SPDX-License-Identifier: MIT
// The lines a run changed, as they are listed after the last screen and by
// --set --dry-run: the name, the old and the new value, secrets as stars.
#include "app/changed_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/configurator_state.h"
#include "app/main_menu.h"
#include "app/script_files.h"
#include "platform/exit_codes.h"
#include "platform/program_end.h"
#include "tests/support/script_fixtures.h"
#include "tests/support/test_machine.h"

namespace {

using Reports = std::vector<std::string>;

// Each test starts from script files loaded into the global line tables, then assigns to those
// tables directly, so the reports are tested without an editor or a save. A failed load in SetUp
// is fatal, and the test body does not run.
class ChangedLines : public testing::Test {
 protected:
  void SetUp() override {
    StartTestMachine();
    ResetConfiguratorState();
    WriteScriptFixtures(folder);
    ASSERT_EQ(RunWithKeys(LoadScriptFiles, ""), 0);
  }
  TempFolder folder;
};

TEST_F(ChangedLines, NoneBeforeAChange) { EXPECT_EQ(ChangedLineReports(false), Reports{}); }

TEST_F(ChangedLines, EachChangedLineOnceUnderItsFieldsNameInFileOrder) {
  // The relog line is changed first and reported last, so the order comes from the files and not
  // from the edits.
  RelogLines[3] = "When\tnow";
  ConfigLines[5] = "Morwen\\";
  ConfigLines[6] = "pw";
  SpellLines[11] = "9";
  ConfigLines[7] = ShortText(FixtureLine(ScriptFileId::Config, 7));  // typed again as it was
  EXPECT_EQ(ChangedLineReports(false),
            (Reports{"config.handle\tCFG 5\tMorwen\\\\", "config.password\t*****\t**",
                     "spells.1.mana\tSPL 11\t9", "relog.2.when\tRELOG 3\tWhen\\x09now"}));
}

TEST_F(ChangedLines, TheSecretShownWhenAsked) {
  ConfigLines[6] = "pw";
  EXPECT_EQ(ChangedLineReports(true), Reports{"config.password\tCFG 6\tpw"});
}

struct EndCase {
  const char* name;
  int exitCode;
  bool saveOnExit;
  bool changesLeft;
  bool saved;
};

class RunEnds : public testing::TestWithParam<EndCase> {};

TEST_P(RunEnds, ListTheChangesOnlyAfterASave) {
  StartTestMachine();
  ResetConfiguratorState();
  // Set after the reset, so that nothing it does to these globals reaches the call.
  SaveOnExit = GetParam().saveOnExit;
  ChangesMade = GetParam().changesLeft;
  EXPECT_EQ(SavedAtTheEnd(GetParam().exitCode), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RunEnds,
    testing::Values(EndCase{"quit after a save", ExitDone, true, false, true},
                    EndCase{"quit with saving off", ExitDone, false, true, false},
                    EndCase{"time expired with a change", ExitDone, true, true, false},
                    EndCase{"Ctrl-C", ExitCtrlBreak, true, true, false},
                    EndCase{"a missing file", ExitFileMissing, true, false, false}),
    CaseName());

}  // namespace
