// SPDX-License-Identifier: MIT
// What a save leaves is found in a folder anyone with write access may have
// filled: the names of leftovers read back as they were made, and the
// repair acts on a journal only when it and every file it names are what a
// save of ours could have written. Every kind of leftover, hostile ones
// included, is in the table below.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_services.h"
#include "platform/leftover_names.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;

// A name is made from the four fields and parsed again. The parse must give the same four back,
// since the name is all a later process has to tell whose file it found.
TEST(LeftoverNames, ReadBackAsMade) {
  // The rows sit on the edges: process 1 and 2147483647, no attempt (0) and the highest one (99),
  // and a base of exactly LeftoverBaseLimit characters. The base "a~kytcfg-9" holds the marker
  // itself, so a parse that split at the first marker would read base "a" and lose process 5.
  const LeftoverName names[] = {
      {LeftoverRole::SaveJournal, "", 4000000, 0},
      {LeftoverRole::UndoJournal, "", 1, 0},
      {LeftoverRole::KeepJournal, "", 77, 0},
      {LeftoverRole::Temp, "KYT.SPL.old", 9, 0},  // the scratch name of an old file's copy
      {LeftoverRole::Temp, "KYT.CFG", 123, 0},
      {LeftoverRole::Temp, "KYT.CFG", 123, 7},
      {LeftoverRole::Temp, "a~kytcfg-9", 5, 99},
      {LeftoverRole::Old, "DUNGEON.mov", 2147483647, 0},
      {LeftoverRole::Old, std::string(LeftoverBaseLimit, 'x'), 42, 0},
      {LeftoverRole::Temp, "-", 42, 0},
  };
  for (const LeftoverName& name : names) {
    std::string made = MakeLeftoverName(name);
    SCOPED_TRACE(made);
    LeftoverName parsed;
    ASSERT_TRUE(ParseLeftoverName(made, parsed));
    EXPECT_EQ(parsed.role, name.role);
    EXPECT_EQ(parsed.base, name.base);
    EXPECT_EQ(parsed.process, name.process);
    EXPECT_EQ(parsed.attempt, name.attempt);
  }
  // A longer base is cut, so the name stays short of the system's limit.
  std::string cut = MakeLeftoverName({LeftoverRole::Temp, std::string(252, 'x'), 4194304, 99});
  // Uncut, this name would take 271 bytes: the dot, 252 of base, 8 of "~kytcfg-", 7 digits and 3
  // of "-99".
  EXPECT_LE(cut.size(), 255u);
}

TEST(LeftoverNames, NoOtherNameReadsAsOne) {
  // Near misses, mostly one slip each: no leading dot, an empty base, a process that is missing,
  // zero, zero-padded, eleven digits long or followed by a letter, an attempt of 0 or 100, an
  // attempt on an old file, a base one character too long. A looser parse would let the repair
  // take a user's file for a leftover.
  const std::vector<std::string> names = {
      "KYT.CFG~kytcfg-1",
      ".~kytcfg-1",
      ".A~kytcfg-",
      ".A~kytcfg-0",
      ".A~kytcfg-01",
      ".A~kytcfg-1-",
      ".A~kytcfg-1-0",
      ".A~kytcfg-1-100",
      ".A~kytcfg-old-1-2",
      ".A~kytcfg-1x",
      ".kytcfg-save-",
      ".kytcfg-save-1x",
      ".kytcfg-save-12345678901",
      ".kytcfg-lock",
      ".kytcfg-undo-0",
      "." + std::string(LeftoverBaseLimit + 1, 'x') + "~kytcfg-1"};
  for (const std::string& name : names) {
    LeftoverName parsed;
    EXPECT_FALSE(ParseLeftoverName(name, parsed)) << name;
  }
}

// The save of process Process died after its journal: KYT.CFG old, its
// temporary new, its old file a link.
constexpr long Process = 4000000;
// These three names are spelled out rather than made with MakeLeftoverName, so a change of the
// names on disk fails here instead of passing unseen.
const std::string Journal = ".kytcfg-save-" + std::to_string(Process);
const std::string Temp = ".KYT.CFG~kytcfg-" + std::to_string(Process);
const std::string Old = ".KYT.CFG~kytcfg-old-" + std::to_string(Process);

// One journal entry: the kind letter joined to the name, then target, temporary and old file, each
// of the four ended by a zero byte. With no old file the last field is empty but keeps its zero
// byte, so an entry has four fields either way. The tests use 'R' with an old file and 'N'
// without.
std::string Entry(char kind, const std::string& name, const std::string& target,
                  const std::string& temp, const std::string& old) {
  // The zero is added as a char. As the string "\0" it would add nothing, and the fields would run
  // together.
  return std::string(1, kind) + name + '\0' + target + '\0' + temp + '\0' + old + '\0';
}

// The header and the "end" line make the journal complete. Without the last line it would count as
// cut short, and its entries would not be put to the test.
std::string JournalOf(const std::string& entries) {
  return "kytcfg file set 2\n" + entries + "end\n";
}

// Passed to both the survey and the repair to say which names belong to the set. It takes just
// these two, so notes.txt in the table is a stranger.
bool IsTestSetName(std::string_view name) { return name == "KYT.CFG" || name == "KYT.SPL"; }

struct HostileCase {
  // Also decides how the case runs: "another user" in it skips the case without root, and its
  // letters and digits become the test's name. Keep both in mind when rewording one.
  const char* what;
  std::function<void(const TempFolder&)> plant;  // on top of the genuine leftovers
  const char* said;                              // part of the line that reports it
};

// The fixture serves plain TEST_F tests too. Those run once, on the genuine leftovers alone, and
// must not call GetParam.
class LeftoverRepair : public ::testing::TestWithParam<HostileCase> {
 protected:
  void SetUp() override {
    // A sibling of the test folder, so both absolute and "../" names can reach it. The process
    // number keeps test programs running side by side apart. OutsidePath builds the same path and
    // must change with this line.
    outside = fs::path(folder.Path()).parent_path() / ("outside-" + std::to_string(getpid()));
    fs::create_directories(outside);
    // Each outside file holds its own name. A file removed, rewritten or renamed over another then
    // shows up: with "precious" moved onto "victim", reading victim would give "precious".
    Put(outside / "victim", "victim");
    Put(outside / "attacker", "attacker");
    Put(outside / "precious", "precious");
    folder.Write("KYT.CFG", "old cfg\r\n");
    folder.Write(Temp, "new cfg\r\n");
    // A hard link, so the old bytes keep a name of their own once the temporary is renamed over
    // KYT.CFG.
    ASSERT_EQ(link("KYT.CFG", Old.c_str()), 0);
    folder.Write(Journal, JournalOf(Entry('R', "KYT.CFG", "KYT.CFG", Temp, Old)));
  }
  void TearDown() override { fs::remove_all(outside); }

  static void Put(const fs::path& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  // A missing file reads as "(gone)", which equals none of the names compared. The 64-byte block
  // is ample for these contents.
  std::string Outside(const char* name) const {
    std::string bytes;
    FILE* file = std::fopen((outside / name).c_str(), "rb");
    if (file == nullptr) return "(gone)";
    char block[64];
    size_t got = std::fread(block, 1, sizeof block, file);
    std::fclose(file);
    return std::string(block, got);
  }

  TempFolder folder;
  fs::path outside;
};

// The baseline for the table below: what SetUp plants is accepted as it is, so a refusal there
// comes from what the row changed.
TEST_F(LeftoverRepair, AGenuineJournalIsFinished) {
  // The survey has to come first, because the repair removes the journal it should find.
  LeftoverSurvey survey = SurveyLeftovers(IsTestSetName);
  EXPECT_EQ(survey.pending, std::vector<std::string>{Journal});
  EXPECT_TRUE(survey.refused.empty());
  RepairReport report = RepairInterruptedSave(IsTestSetName);
  EXPECT_EQ(report.errorNumber, 0);
  // The journal is complete, so the save is carried forward and not undone.
  EXPECT_EQ(folder.Read("KYT.CFG"), "new cfg\r\n");
  for (const std::string& name : {Journal, Temp, Old}) EXPECT_FALSE(folder.Has(name)) << name;
}

TEST_P(LeftoverRepair, AHostileOneIsLeftAloneAndReported) {
  const HostileCase& hostile = GetParam();
  if (geteuid() != 0 && std::string(hostile.what).find("another user") != std::string::npos) {
    GTEST_SKIP() << "giving a file to another user needs root";
  }
  hostile.plant(folder);
  fs::path journal = folder.Path() / Journal;
  // is_regular_file follows links, so for the linked journal these are the bytes of the file it
  // leads to. The comparison after the repair reads them the same way.
  std::string journalBytes = fs::is_regular_file(journal) ? folder.Read(Journal) : "";

  LeftoverSurvey survey = SurveyLeftovers(IsTestSetName);
  // In the keep journal row the save journal is still genuine, yet nothing may be pending: one
  // refused journal holds the other back.
  EXPECT_TRUE(survey.pending.empty());
  ASSERT_EQ(survey.refused.size(), 1u);
  EXPECT_NE(survey.refused[0].find(hostile.said), std::string::npos) << survey.refused[0];

  RepairReport report = RepairInterruptedSave(IsTestSetName);
  // A refusal is no error. It is told in the report's lines, the first being the very text the
  // survey gave.
  EXPECT_EQ(report.errorNumber, 0);
  ASSERT_FALSE(report.lines.empty());
  EXPECT_EQ(report.lines[0], survey.refused[0]);
  EXPECT_EQ(folder.Read("KYT.CFG"), "old cfg\r\n");
  EXPECT_TRUE(fs::exists(fs::symlink_status(journal)));  // nothing it names was acted on
  if (!journalBytes.empty()) {
    EXPECT_EQ(folder.Read(Journal), journalBytes);
  }
  EXPECT_TRUE(folder.Has(Temp));
  for (const char* name : {"victim", "attacker", "precious"}) EXPECT_EQ(Outside(name), name);
}

// Takes the place of SetUp's journal but leaves its temporary and old file. The header and end
// line are right, so only the entries can be refused.
void PlantJournal(const TempFolder& folder, const std::string& entries) {
  folder.Write(Journal, JournalOf(entries));
}

std::string OutsidePath(const TempFolder& folder, const char* name) {
  return (fs::path(folder.Path()).parent_path() / ("outside-" + std::to_string(getpid())) / name)
      .string();
}

// The plants run in the test body, after SetUp, with the test folder as the working directory.
// Where a row breaks several rules, its last text names the one to be reported.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LeftoverRepair,
    ::testing::Values(
        HostileCase{"absolute names",
                    [](const TempFolder& f) {
                      // These names are not in the set either, but the report must speak of the
                      // folder.
                      PlantJournal(f,
                                   Entry('R', OutsidePath(f, "victim"), OutsidePath(f, "victim"),
                                         OutsidePath(f, "attacker"), OutsidePath(f, "precious")));
                    },
                    "not a file of this folder"},
        HostileCase{"a ../ name",
                    [](const TempFolder& f) {
                      // The same files by a relative path. It does not start with a slash, so a
                      // check for absolute names alone would let it through.
                      std::string up = "../outside-" + std::to_string(getpid()) + "/";
                      PlantJournal(f, Entry('R', up + "victim", up + "victim", up + "attacker",
                                            up + "precious"));
                    },
                    "not a file of this folder"},
        HostileCase{"a name of this folder that is no file of the set",
                    [](const TempFolder& f) {
                      // Both files exist and the temporary is rightly named for process 4000000.
                      // Only the set's own list of names rules the entry out.
                      f.Write("notes.txt", "notes");
                      f.Write(".notes.txt~kytcfg-4000000", "x");
                      PlantJournal(
                          f, Entry('N', "notes.txt", "notes.txt", ".notes.txt~kytcfg-4000000", ""));
                    },
                    "not a file of this set"},
        HostileCase{"a target the name does not lead to",
                    [](const TempFolder& f) {
                      // A name may be a link, so the journal records its target as well. KYT.CFG
                      // is a plain file here and leads only to itself.
                      PlantJournal(f, Entry('R', "KYT.CFG", OutsidePath(f, "victim"), Temp, Old));
                    },
                    "does not lead"},
        HostileCase{"a temporary that is not beside its target",
                    [](const TempFolder& f) {
                      PlantJournal(
                          f, Entry('R', "KYT.CFG", "KYT.CFG", OutsidePath(f, "attacker"), Old));
                    },
                    "not a temporary of KYT.CFG"},
        HostileCase{"a temporary of another process",
                    [](const TempFolder& f) {
                      // The file exists and its name is well formed, but it says 4000001 where the
                      // journal's name says 4000000.
                      f.Write(".KYT.CFG~kytcfg-4000001", "x");
                      PlantJournal(
                          f, Entry('R', "KYT.CFG", "KYT.CFG", ".KYT.CFG~kytcfg-4000001", Old));
                    },
                    "not a temporary of KYT.CFG"},
        HostileCase{"an old file not of the set",
                    [](const TempFolder& f) {
                      // Finishing a save removes the old file, so accepting this entry would mark
                      // a file of the set for removal.
                      PlantJournal(f, Entry('R', "KYT.CFG", "KYT.CFG", Temp, "KYT.SPL"));
                    },
                    "not the old file of KYT.CFG"},
        HostileCase{"a temporary that is a symbolic link",
                    [](const TempFolder& f) {
                      // The journal stays genuine from here on. Only what stands under the
                      // temporary's name changes, which its name cannot show.
                      fs::remove(f.Path() / Temp);
                      fs::create_symlink(OutsidePath(f, "attacker"), f.Path() / Temp);
                    },
                    "is a symbolic link"},
        HostileCase{"a temporary that is a FIFO",
                    [](const TempFolder& f) {
                      // A plain open of a FIFO for reading waits for a writer, so a repair that
                      // tried one would hang here.
                      fs::remove(f.Path() / Temp);
                      mkfifo(Temp.c_str(), 0600);
                    },
                    "not a regular file"},
        HostileCase{"a temporary that is a folder",
                    [](const TempFolder& f) {
                      fs::remove(f.Path() / Temp);
                      fs::create_directory(f.Path() / Temp);
                    },
                    "not a regular file"},
        HostileCase{"a temporary of another user",
                    [](const TempFolder&) { ASSERT_EQ(chown(Temp.c_str(), 65534, 65534), 0); },
                    "owned by another user"},
        HostileCase{"a journal of another user",
                    [](const TempFolder&) { ASSERT_EQ(chown(Journal.c_str(), 65534, 65534), 0); },
                    "owned by another user"},
        HostileCase{"a keep journal of another user",
                    [](const TempFolder& f) {
                      f.Write(".kytcfg-keep-4000000", "kytcfg file set 2\nkeep NAME.old\nend\n");
                      ASSERT_EQ(chown(".kytcfg-keep-4000000", 65534, 65534), 0);
                    },
                    "owned by another user"},
        HostileCase{"a journal that is a symbolic link",
                    [](const TempFolder& f) {
                      // The link leads to the genuine journal in the same folder, so being a link
                      // is the sole ground for refusal.
                      fs::rename(f.Path() / Journal, f.Path() / "journal");
                      fs::create_symlink("journal", f.Path() / Journal);
                    },
                    "is a symbolic link"},
        HostileCase{"a journal naming one file twice",
                    [](const TempFolder& f) {
                      // Each entry would pass alone. Carried out twice, the second would find its
                      // temporary already renamed away.
                      PlantJournal(f, Entry('R', "KYT.CFG", "KYT.CFG", Temp, Old) +
                                          Entry('R', "KYT.CFG", "KYT.CFG", Temp, Old));
                    },
                    "names a file twice"},
        HostileCase{"an entry in place whose target is a folder",
                    [](const TempFolder& f) {
                      fs::create_directory(f.Path() / "KYT.SPL");
                      f.Write(".KYT.SPL~kytcfg-4000000", "x");
                      PlantJournal(f,
                                   Entry('N', "KYT.SPL", "KYT.SPL", ".KYT.SPL~kytcfg-4000000", ""));
                    },
                    "is not a regular file"}),
    [](const ::testing::TestParamInfo<HostileCase>& param) {
      // GoogleTest takes only letters, digits and underscores here, and the names must differ. "a
      // ../ name" becomes "a_____name".
      std::string name;
      for (char c : std::string(param.param.what)) name += std::isalnum(c) != 0 ? c : '_';
      return name;
    });

// The journal of the report, in the format of an earlier version:
// read as a journal cut short, it renames and removes nothing, and outside
// files are as they were.
TEST_F(LeftoverRepair, AnOldFormatJournalWithOutsideNamesRenamesNothing) {
  // Written out by hand because JournalOf and Entry make the current format: this header says 1
  // instead of 2, and the entry has three fields, not four.
  folder.Write(Journal, "kytcfg file set 1\nR" + OutsidePath(folder, "victim") + '\0' +
                            OutsidePath(folder, "attacker") + '\0' +
                            OutsidePath(folder, "precious") + '\0' + "end\n");
  RepairReport report = RepairInterruptedSave(IsTestSetName);
  EXPECT_EQ(report.errorNumber, 0);
  EXPECT_EQ(folder.Read("KYT.CFG"), "old cfg\r\n");
  for (const char* name : {"victim", "attacker", "precious"}) EXPECT_EQ(Outside(name), name);
}

}  // namespace
