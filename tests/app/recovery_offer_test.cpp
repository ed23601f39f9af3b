// SPDX-License-Identifier: MIT
// Recovery files of an earlier run, found with the set at start-up and
// offered after the start-up pause: the newest of each file offered, the
// older ones named, files kytcfg did not write named and left alone; R
// takes the lines in as edits (removed once they are saved), K keeps the
// files, D deletes them. A folder without recovery files goes straight to
// the menu.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/configurator_state.h"
#include "app/main_menu.h"
#include "app/recovery_files.h"
#include "app/recovery_scan.h"
#include "app/script_files.h"
#include "tests/app/program_harness.h"
#include "tests/support/file_sandbox.h"
#include "tests/support/script_fixtures.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using Id = ScriptFileId;

// The fixture's lines of a file with some of them replaced (line, text).
std::string LinesWith(Id file, const std::vector<std::pair<int, std::string>>& changes) {
  std::vector<std::string> lines;
  for (int i = 1; i <= FileOf(file).count; ++i) lines.push_back(FixtureLine(file, i));
  if (file == Id::Config) lines[MovementNameLine - 1] = "DUNGEON";
  for (const auto& [line, text] : changes) lines[line - 1] = text;
  return FileBytes(file, lines);
}

class RecoveryOffer : public ProgramHarness {
 protected:
  void Keep(const std::string& name, const std::string& bytes) const {
    folder.Write(name, bytes);
    chmod(name.c_str(), 0600);
  }
  Names RecoveryNames() const {
    Names names;
    for (const auto& [name, bytes] : ReadFolder(folder.Path())) {
      if (name.find(".save") != std::string::npos) names.push_back(name);
    }
    return names;
  }
};

TEST_F(RecoveryOffer, FindsEachKindAndOffersTheNewestOfEachFile) {
  Keep("KYT.CFG.save", LinesWith(Id::Config, {{5, "older"}}));
  Keep("KYT.CFG.save.3", LinesWith(Id::Config, {{5, "newest"}, {6, "too"}}));
  Keep("kyt.spl.SAVE", LinesWith(Id::Spells, {{1, "Fireball"}}));
  folder.Write("../outside", LinesWith(Id::Pvp, {{1, "not to be read"}}));
  fs::create_symlink(folder.Path().parent_path() / "outside", "KYT.PVP.save");
  ASSERT_EQ(mkfifo("RELOG.KYT.save", 0600), 0);
  fs::create_directory("KYT.CFG.save.4");
  Keep("DUNGEON.MOV.save.07", "not a generation kytcfg writes");
  Keep("KYT.CFG.saved", "not a recovery name at all");
  LoadScriptFiles();
  FindRecoveryFiles();
  std::vector<std::string> described;
  for (const FoundRecovery& found : FoundRecoveries)
    described.push_back(RecoveryDescription(found));
  EXPECT_EQ(
      described,
      (Names{
          "KYT.CFG.save.3: changes kept by an earlier run, 2 lines differ from KYT.CFG",
          "kyt.spl.SAVE: changes kept by an earlier run, 1 line differs from KYT.SPL",
          "KYT.CFG.save: changes kept by an earlier run, 1 line differs from KYT.CFG; an "
          "older one",
          "KYT.CFG.save.4: a folder, not a recovery file kytcfg wrote; never read, left alone",
          "KYT.PVP.save: a symbolic link, not a recovery file kytcfg wrote; never read, left "
          "alone",
          "RELOG.KYT.save: not a regular file, not a recovery file kytcfg wrote; never read, "
          "left alone",
      }));
  EXPECT_EQ(CountOf(RecoveryRole::Offered), 2);
}

TEST_F(RecoveryOffer, TheScreenNamesEveryFileAndAsksBetweenTheStartupPauseAndTheMenu) {
  Keep("KYT.CFG.save", LinesWith(Id::Config, {{5, "older"}}));
  Keep("KYT.CFG.save.2", LinesWith(Id::Config, {{5, "Morwen"}, {6, "secret"}}));
  Keep("KYT.PVP.save", LinesWith(Id::Pvp, {{2, "new PvP"}}));
  fs::create_symlink("/etc/passwd", "KYT.SPL.save");
  ASSERT_EQ(Run("\rK0"), 0);
  ASSERT_GE(shots.size(), 3u);
  EXPECT_EQ(shots[0].Trimmed(13), std::string(33, ' ') + "[Hit Enter]");  // the start-up pause
  const std::string offer = DumpOfRows({
      {1, std::string(19, ' ') + "Kytheran #063 Configurator"},
      {3, std::string(29, ' ') + "Recovery Files"},
      {5, "An earlier run ended before it saved; its changes are kept in:"},
      {7, "  KYT.CFG.save.2: 2 lines differ from KYT.CFG"},
      {8, "  KYT.PVP.save: 1 line differs from KYT.PVP"},
      {9, "  KYT.CFG.save: 1 line differs from KYT.CFG, older"},
      {10, "  KYT.SPL.save: a symbolic link, left alone"},
      {19, "(R) Take them into this run  (K) Keep them for later  (D) Delete them"},
      {21, "Taken in, the lines are this run's edits: quitting with saving on"},
      {22, "writes them, and then removes the files taken in."},
      {23, "Files kytcfg did not write stay as they are."},
      {24, "Your Option:"},
      {25, "  Visit the KYT homepage at www.example.org/kyt for information and updates!"},
  });
  EXPECT_EQ(shots[1].Dump(), offer);
  EXPECT_TRUE(shots[1].cursorVisible);
  EXPECT_EQ(shots[1].cursorRow, 24);
  EXPECT_EQ(shots[1].Attribute(3, 7), 0x0B);    // the file kept in light cyan
  EXPECT_EQ(shots[1].Attribute(19, 7), 0x0F);   // the count in white
  EXPECT_EQ(shots[1].Attribute(17, 10), 0x0C);  // what a refused file is, in light red
  // K: the menu as always, nothing changed, every file still there.
  EXPECT_EQ(shots[2].Trimmed(3), std::string(31, ' ') + "Main Menu");
  EXPECT_EQ(shots[2].Trimmed(14), "(6) Save Changes            (            )");
  EXPECT_EQ(RecoveryNames(),
            (Names{"KYT.CFG.save", "KYT.CFG.save.2", "KYT.PVP.save", "KYT.SPL.save"}));
}

// R: the kept lines are this run's edits: the menu says ON EXIT, the
// editor shows them, and quitting saves them and then removes the files
// taken in; the older one stays, as does a file kytcfg did not write.
TEST_F(RecoveryOffer, TakenInTheLinesAreEditsSavedOnQuittingAndTheFilesUsedGo) {
  Keep("KYT.CFG.save", LinesWith(Id::Config, {{5, "older"}}));
  Keep("KYT.CFG.save.2", LinesWith(Id::Config, {{5, "Morwen"}}));
  Keep("KYT.PVP.save", LinesWith(Id::Pvp, {{2, "new PvP"}}));
  fs::create_symlink("/etc/passwd", "KYT.SPL.save");
  ASSERT_EQ(Run("\rR1Q0"), 0);
  ASSERT_GE(shots.size(), 4u);
  EXPECT_EQ(shots[2].Trimmed(14), "(6) Save Changes            (  ON EXIT   )");
  EXPECT_NE(shots[3].Row(5).find("Morwen"), std::string::npos) << shots[3].Dump();
  EXPECT_EQ(folder.Read("KYT.CFG"), LinesWith(Id::Config, {{5, "Morwen"}}));
  EXPECT_EQ(folder.Read("KYT.PVP"), LinesWith(Id::Pvp, {{2, "new PvP"}}));
  EXPECT_EQ(RecoveryNames(), (Names{"KYT.CFG.save", "KYT.SPL.save"}));
  EXPECT_EQ(RecoveryNotes,
            (Names{"kytcfg: removed KYT.CFG.save.2", "kytcfg: removed KYT.PVP.save"}));
}

// Taken in but not saved (saving switched off, or an end not chosen): the
// recovery files stay; an end not chosen keeps this run's lines in the
// next generation, which the next start offers.
TEST_F(RecoveryOffer, TakenInButNotSavedTheFilesStay) {
  struct Case {
    const char* name;
    const char* keys;
    Names left;
  };
  const Case cases[] = {
      {"saving switched off", "\rR60", {"KYT.CFG.save"}},
      {"the time limit at the menu", "\rR", {"KYT.CFG.save", "KYT.CFG.save.2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder scratch;
    WriteScriptFixtures(scratch);
    StartTestMachine();
    ResetConfiguratorState();
    scratch.Write("KYT.CFG.save", LinesWith(Id::Config, {{5, "Morwen"}}));
    ASSERT_EQ(Run(c.keys), 0);
    Names left;
    for (const auto& [name, bytes] : ReadFolder(scratch.Path())) {
      if (name.find(".save") != std::string::npos) left.push_back(name);
    }
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(scratch.Read("KYT.CFG"), LinesWith(Id::Config, {}));
    if (left.size() == 2) {
      EXPECT_EQ(scratch.Read("KYT.CFG.save.2"), LinesWith(Id::Config, {{5, "Morwen"}}));
    }
  }
}

// D deletes kytcfg's own files, the older ones too, says so and goes on to
// the menu; a file kytcfg did not write, and what a link leads to, stay.
TEST_F(RecoveryOffer, DeletedTheyAreGoneAndSaidSoAndTheOthersStay) {
  Keep("KYT.CFG.save", LinesWith(Id::Config, {{5, "older"}}));
  Keep("KYT.CFG.save.2", LinesWith(Id::Config, {{5, "Morwen"}}));
  folder.Write("../outside", "precious");
  fs::create_symlink(folder.Path().parent_path() / "outside", "KYT.SPL.save");
  ASSERT_EQ(Run("\rD\r0"), 0);
  ASSERT_GE(shots.size(), 4u);
  EXPECT_EQ(shots[2].Trimmed(19), "Deleted 2 of 2 recovery files.");
  EXPECT_EQ(shots[2].Trimmed(24), std::string(33, ' ') + "[Hit Enter]");
  EXPECT_EQ(shots[3].Trimmed(3), std::string(31, ' ') + "Main Menu");
  EXPECT_EQ(RecoveryNames(), (Names{"KYT.SPL.save"}));
  EXPECT_EQ(folder.Read("../outside"), "precious");
  EXPECT_EQ(RecoveryNotes,
            (Names{"kytcfg: removed KYT.CFG.save.2", "kytcfg: removed KYT.CFG.save"}));
  fs::remove(folder.Path().parent_path() / "outside");
}

// Only files kytcfg did not write: named, nothing to choose, Enter goes on.
TEST_F(RecoveryOffer, OnlyFilesNotOfKytcfgAreNamedUntilEnter) {
  fs::create_directory("KYT.CFG.save");
  ASSERT_EQ(Run("\rD\r0"), 0);
  ASSERT_GE(shots.size(), 3u);
  EXPECT_EQ(shots[1].Trimmed(5),
            "These files look like kytcfg's recovery files, but kytcfg did not");
  EXPECT_EQ(shots[1].Trimmed(7), "  KYT.CFG.save: a folder, left alone");
  EXPECT_EQ(shots[1].Trimmed(24), std::string(33, ' ') + "[Hit Enter]");
  // D is no answer here: the pause waits for Enter.
  EXPECT_EQ(shots[3].Trimmed(3), std::string(31, ' ') + "Main Menu");
  EXPECT_TRUE(fs::is_directory("KYT.CFG.save"));
}

// A run that gave the movement file a new name kept KYT.CFG's lines and
// those of the movement file under its new name: taken in together, as
// field B would have read the new file.
TEST_F(RecoveryOffer, ANewMovementNameTakesTheMovementLinesKeptUnderIt) {
  folder.Write("CAVE.MOV", FileBytes(Id::Movements, {"cave 1", "cave 2"}));
  Keep("KYT.CFG.save", LinesWith(Id::Config, {{MovementNameLine, "CAVE"}}));
  Keep("CAVE.mov.save", FileBytes(Id::Movements, {"kept 1", "cave 2"}));
  Keep("DUNGEON.MOV.save", FileBytes(Id::Movements, {"for the old name"}));
  ASSERT_EQ(Run("\rR0"), 0);
  EXPECT_EQ(shots[1].Trimmed(7), "  KYT.CFG.save: 1 line differs from KYT.CFG");
  EXPECT_EQ(shots[1].Trimmed(8), "  CAVE.mov.save: 1 line differs from CAVE.mov");
  EXPECT_EQ(shots[1].Trimmed(9), "  DUNGEON.MOV.save: 9 lines differ from DUNGEON.mov, older");
  EXPECT_EQ(folder.Read("CAVE.MOV"), FileBytes(Id::Movements, {"kept 1", "cave 2"}));
  EXPECT_EQ(RecoveryNames(), (Names{"DUNGEON.MOV.save"}));
}

// Taken in, lines that differ from nothing are no edit: nothing to save,
// and the files, which hold nothing the set does not, go at the quit.
TEST_F(RecoveryOffer, TakenInLinesThatChangeNothingGoAtTheQuit) {
  Keep("KYT.CFG.save", LinesWith(Id::Config, {}));
  ASSERT_EQ(Run("\rR0"), 0);
  EXPECT_EQ(shots[1].Trimmed(7), "  KYT.CFG.save: 0 lines differ from KYT.CFG");
  EXPECT_EQ(shots[2].Trimmed(14), "(6) Save Changes            (            )");
  EXPECT_EQ(RecoveryNames(), Names{});
}

// Many files: the list stops at row 17 and says how many more there are,
// so that the choices stay where they are.
TEST_F(RecoveryOffer, AListTooLongForItsRowsSaysHowManyMore) {
  Keep("KYT.CFG.save", LinesWith(Id::Config, {{5, "Morwen"}}));
  for (int n = 2; n <= 15; ++n) fs::create_directory("KYT.CFG.save." + std::to_string(n));
  ASSERT_EQ(Run("\rK0"), 0);
  EXPECT_EQ(shots[1].Trimmed(16), "  KYT.CFG.save.7: a folder, left alone");
  EXPECT_EQ(shots[1].Trimmed(17), "  ... and 5 more: kytcfg --check names them all");
  EXPECT_EQ(shots[1].Trimmed(19),
            "(R) Take them into this run  (K) Keep them for later  (D) Delete them");
}

}  // namespace
