// SPDX-License-Identifier: MIT
// kytcfg --check: every problem of a script folder, one a line, found by
// reading alone.
#include "app/set_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/configurator_state.h"
#include "tests/support/file_sandbox.h"
#include "tests/support/script_fixtures.h"
#include "tests/support/test_machine.h"

namespace {

using Problems = std::vector<std::string>;

// One way to damage a sound script folder and the exact report it must give. The problems are
// compared as a list, so their order and wording count as well as their number.
struct CheckCase {
  const char* name;
  std::function<void(const TempFolder&)> spoil;  // on a sound fixture set
  Problems expected;
};

// The fixture resets only the machine and the configurator state. The folder belongs to the test
// body, which must fill and spoil it before the check runs.
class FolderCheck : public testing::TestWithParam<CheckCase> {
 protected:
  void SetUp() override {
    StartTestMachine();
    ResetConfiguratorState();
  }
};

std::string Lines(int count, const std::string& end = "\r\n") {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += "line " + std::to_string(i) + end;
  return bytes;
}

TEST_P(FolderCheck, FindsEveryProblemAndWritesNothing) {
  // ScriptSetProblems takes no path and checks the current directory, so this folder has to exist
  // before the call.
  TempFolder folder;
  WriteScriptFixtures(folder);
  GetParam().spoil(folder);
  // The snapshot is taken after the damage, so the comparison below sees only what the check
  // itself does. A repaired line, a created RELOG.KYT or a removed journal would each fail the
  // test.
  FolderContents before = ReadFolder(folder.Path());
  EXPECT_EQ(ScriptSetProblems(), GetParam().expected);
  EXPECT_EQ(ReadFolder(folder.Path()), before)
      << FolderDifference(before, ReadFolder(folder.Path()));
}

// Each case starts from a full fixture set, so a problem not listed is a false report. The sound
// set, with an empty list, guards against reports on a folder that has nothing wrong.
INSTANTIATE_TEST_SUITE_P(
    Sets, FolderCheck,
    testing::Values(
        CheckCase{"a sound set", [](const TempFolder&) {}, {}},
        CheckCase{"no KYT.CFG",
                  [](const TempFolder& f) { std::filesystem::remove(f.Path() / "KYT.CFG"); },
                  {"KYT.CFG: missing"}},
        CheckCase{"no RELOG.KYT",
                  [](const TempFolder& f) { std::filesystem::remove(f.Path() / "RELOG.KYT"); },
                  {"RELOG.KYT: missing; a save creates it with empty lines"}},
        CheckCase{"no help file",
                  [](const TempFolder& f) { std::filesystem::remove(f.Path() / "KYT.HLP"); },
                  {"KYT.HLP: missing"}},
        CheckCase{"a short help file",
                  [](const TempFolder& f) { f.Write("KYT.HLP", std::string(5599, '\0')); },
                  {"KYT.HLP: shorter than 5600 bytes"}},
        CheckCase{"lines beyond the count",
                  [](const TempFolder& f) { f.Write("KYT.PVP", Lines(4)); },
                  {"KYT.PVP: lines 3 to 4 are beyond the 2 it holds; a save drops them"}},
        CheckCase{"fewer lines than the count",
                  [](const TempFolder& f) { f.Write("KYT.PVP", Lines(1)); },
                  {"KYT.PVP: holds 1 of its 2 lines; a save adds the rest as empty lines"}},
        CheckCase{"LF-only ends",
                  [](const TempFolder& f) { f.Write("KYT.PVP", Lines(2, "\n")); },
                  {"KYT.PVP line 1: ends with LF alone, not CR LF",
                   "KYT.PVP line 2: ends with LF alone, not CR LF"}},
        CheckCase{"a CR alone",
                  [](const TempFolder& f) { f.Write("KYT.PVP", "a\rb\r\n"); },
                  {"KYT.PVP line 1: ends with CR alone, not CR LF"}},
        CheckCase{"no end on the last line",
                  [](const TempFolder& f) { f.Write("KYT.PVP", "a\r\nb"); },
                  {"KYT.PVP line 2: has no line end (CR LF)"}},
        CheckCase{
            "a line of 300 bytes",
            [](const TempFolder& f) { f.Write("KYT.PVP", std::string(300, 'p') + "\r\nb\r\n"); },
            {"KYT.PVP line 1: 300 bytes; only the first 255 are read"}},
        CheckCase{
            "a Ctrl-Z",
            [](const TempFolder& f) {
              // The literal is split after the Ctrl-Z because "b" is a hex digit and would
              // otherwise become part of the escape.
              f.Write("KYT.PVP", "a\r\n\x1a"
                                 "b\r\n");
            },
            {"KYT.PVP line 2: a Ctrl-Z ends the text here; a save drops it and all after it"}},
        CheckCase{"bytes that are not printable",
                  [](const TempFolder& f) { f.Write("KYT.PVP", "a\x07\x01\r\n\x7f\r\n"); },
                  {"KYT.PVP line 1: byte \\x07 at column 2 is not printable",
                   "KYT.PVP line 2: byte \\x7F at column 1 is not printable"}},
        CheckCase{"a movement name with no file",
                  [](const TempFolder& f) {
                    // Writing the fixtures again makes KYT.CFG name NOWHERE, but it also creates
                    // NOWHERE.MOV, which has to be removed afterwards. The DUNGEON.MOV of the
                    // first set stays and is not reported.
                    WriteScriptFixtures(f, "NOWHERE");
                    std::filesystem::remove(f.Path() / "NOWHERE.MOV");
                  },
                  {"KYT.CFG line 2: the movement name 'NOWHERE' names no file of this folder"}},
        CheckCase{"a movement name outside the folder",
                  [](const TempFolder& f) {
                    std::string cfg = f.Read("KYT.CFG");
                    f.Write("KYT.CFG", cfg.replace(cfg.find("DUNGEON"), 7, "../DUNGEON"));
                  },
                  {"KYT.CFG line 2: the movement name '../DUNGEON' names no file of this folder"}},
        CheckCase{"an interrupted save",
                  [](const TempFolder& f) {
                    // The first line marks this as a journal in the known form, and the text
                    // breaks off after one entry. It is reported as removable, yet the check must
                    // leave it in place.
                    f.Write(".kytcfg-save-999999998", "kytcfg file set 2\nRKYT.CFG");
                  },
                  {".kytcfg-save-999999998: left by a save that replaced nothing; the next kytcfg "
                   "--set or screen start removes it"}},
        CheckCase{"a journal in no form of ours",
                  [](const TempFolder& f) {
                    // The same bytes as the case before except for the 1 in the first line. That
                    // alone makes the file a stranger, which is reported and left alone.
                    f.Write(".kytcfg-save-999999998", "kytcfg file set 1\nRKYT.CFG");
                  },
                  {"left alone .kytcfg-save-999999998: it is not in the form of kytcfg's "
                   "journals; kytcfg did not write it"}},
        CheckCase{"recovery files, kytcfg's and not",
                  [](const TempFolder& f) {
                    std::string cfg = f.Read("KYT.CFG");
                    f.Write("KYT.CFG.save", cfg.replace(0, 5, "CFG 0"));
                    // The link leads to a readable file, so it is reported for being a link and
                    // not for its content. Its lower-case name shows that recovery files are
                    // matched whatever their case.
                    std::filesystem::create_symlink("KYT.CFG", f.Path() / "kyt.spl.save");
                  },
                  {"KYT.CFG.save: changes kept by an earlier run, 1 line differs from KYT.CFG; "
                   "kytcfg --recover shows the changes kept",
                   "kyt.spl.save: a symbolic link, not a recovery file kytcfg wrote; never read, "
                   "left alone"}},
        CheckCase{"several problems, in the order of the files",
                  [](const TempFolder& f) {
                    f.Write("KYT.SPL", Lines(16));
                    f.Write("KYT.PVP", Lines(2, "\n"));
                    // The help file is damaged too because it is reported last, after the line
                    // problems of KYT.SPL and KYT.PVP.
                    std::filesystem::remove(f.Path() / "KYT.HLP");
                  },
                  {"KYT.SPL: line 16 is beyond the 15 it holds; a save drops it",
                   "KYT.PVP line 1: ends with LF alone, not CR LF",
                   "KYT.PVP line 2: ends with LF alone, not CR LF", "KYT.HLP: missing"}}),
    CaseName());

}  // namespace
