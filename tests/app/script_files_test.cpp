// SPDX-License-Identifier: MIT
// The script files as the user meets them: what a file's bytes load as,
// the bytes a save writes, the start-up messages of missing files, and the
// help record.
#include "app/script_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/configurator_state.h"
#include "platform/file_services.h"
#include "platform/program_end.h"
#include "platform/text_screen.h"
#include "tests/support/file_faults.h"
#include "tests/support/script_fixtures.h"
#include "tests/support/test_machine.h"
#include "tests/support/unprivileged_user.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Lines = std::vector<std::string>;

// The fixture class has the same name as the global table ScriptFiles, so the tests reach that
// table as ::ScriptFiles. The tests name files without a path, which works only while the newest
// TempFolder is the current directory.
class ScriptFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTestMachine();
    ResetConfiguratorState();
  }
  // Injected faults are global state. They are removed here because TearDown also runs after a
  // failed ASSERT, which would otherwise leave them armed for the next test.
  void TearDown() override { RemoveFileFaults(); }

  TempFolder folder;
};

// Script lines are numbered from 1 and slot 0 is skipped, so the array needs count + 1 elements.
Lines AsStrings(const ScriptLine* lines, int count) {
  Lines strings;
  for (int i = 1; i <= count; ++i) strings.push_back(lines[i].String());
  return strings;
}

// ---- reading ----------------------------------------------------------

// ReadScriptLines may end the program, so it runs inside RunProgram.
ScriptLine readLines[5 + 1];
// ReadKytSpl takes no arguments, so each case passes its line count through this global. It must
// stay at 5 or below, the slots of readLines after the unused slot 0.
int readCount = 0;
void ReadKytSpl() { ReadScriptLines("KYT.SPL", readLines, readCount); }

// A line keeps at most 255 bytes, and the rest is skipped up to the next line end. CR LF is one
// end, but CR or LF alone is an end too. So "a\r\r\nb" gives "a", an empty line and "b", and
// "a\n\rb" gives the same three.
TEST_F(ScriptFiles, LinesAreReadByteForByte) {
  const std::string x300(300, 'x');
  const std::string x255(255, 'x');
  const std::string y10m(10'000'000, 'y');
  const std::string x100k(100'000, 'x');
  // Kept as a string of its own because a hex escape takes in every hex digit after it: "\x1a"
  // written directly before "c" would be read as one longer escape.
  const std::string z = "\x1a";  // Ctrl-Z
  struct Case {
    const char* what;
    std::string bytes;
    int count;
    Lines lines;
  };
  // The last case gives its length, 6, because its text starts with a NUL, at which a plain C
  // string would end.
  const Case cases[] = {
      {"CR LF", "one\r\ntwo\r\n", 2, {"one", "two"}},
      {"fewer lines than read: the rest empty", "one\r\ntwo\r\n", 4, {"one", "two", "", ""}},
      {"more lines than read: the rest ignored", "a\r\nb\r\nc\r\nd\r\n", 2, {"a", "b"}},
      {"no line end at the end", "a\r\nb", 3, {"a", "b", ""}},
      {"a 300-byte line: its first 255, then the next line",
       x300 + "\r\nnext\r\n",
       2,
       {x255, "next"}},
      {"a 255-byte line", x255 + "\r\nnext\r\n", 2, {x255, "next"}},
      {"a 10 MB line", y10m + "\r\nnext\r\n", 2, {std::string(255, 'y'), "next"}},
      {"a 100 KB line, several blocks long", x100k + "\r\nnext\r\n", 2, {x255, "next"}},
      {"a 100 KB line ended by LF alone", x100k + "\nnext\n", 2, {x255, "next"}},
      {"a 100 KB line ended by CR alone", x100k + "\rnext\r", 2, {x255, "next"}},
      {"a 100 KB line, then CR CR LF", x100k + "\r\r\nnext\r\n", 3, {x255, "", "next"}},
      {"Ctrl-Z after a 100 KB line", x100k + z + "\r\nnext\r\n", 2, {x255, ""}},
      {"Ctrl-Z ends the readable text", "a\r\nb" + z + "c\r\nd\r\n", 3, {"a", "b", ""}},
      {"Ctrl-Z at a line's start", "a\r\n" + z + "b\r\n", 2, {"a", ""}},
      {"Ctrl-Z within a long line's rest", x300 + z + "\r\nnext\r\n", 2, {x255, ""}},
      {"CR alone ends a line", "a\rb\rc", 3, {"a", "b", "c"}},
      {"CR CR LF: an empty line between", "a\r\r\nb\r\n", 3, {"a", "", "b"}},
      {"LF alone ends a line", "a\nb\nc\n", 3, {"a", "b", "c"}},
      {"LF alone after a long line", x300 + "\nnext\n", 2, {x255, "next"}},
      {"LF after 255 bytes", x255 + "\nnext\n", 2, {x255, "next"}},
      {"LF CR", "a\n\rb\r\n", 3, {"a", "", "b"}},
      {"an empty file", "", 2, {"", ""}},
      {"bytes as they are",
       std::string("\x00\xb3\xff|\x0c\t", 6) + "\r\n",
       1,
       {std::string("\x00\xb3\xff|\x0c\t", 6)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // readLines is not cleared between cases, so a slot the reader forgets to empty still shows
    // the case before. "Ctrl-Z at a line's start" expects "" in slot 2, where the previous case
    // left "b".
    folder.Write("KYT.SPL", c.bytes);
    readCount = c.count;
    ASSERT_EQ(RunProgram(ReadKytSpl), 0);
    EXPECT_EQ(AsStrings(readLines, c.count), c.lines);
  }
}

TEST_F(ScriptFiles, FilesLoadWhateverTheCaseOfTheirNames) {
  WriteScriptFixtures(folder);
  for (const ScriptFile& file : ::ScriptFiles) {
    std::string name = FixtureName(file.id);
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(c));
    // The spell file gets mixed case and the others lower case, so neither an all-upper nor an
    // all-lower second try would find the whole set.
    fs::rename(name, file.id == ScriptFileId::Spells ? "Kyt.Spl" : lower);
  }
  ASSERT_EQ(RunWithKeys(LoadScriptFiles, ""), 0) << ScreenDump();
  for (const ScriptFile& file : ::ScriptFiles) {
    // Comparing the last line of each file shows that it was read through to its full count, not
    // merely opened.
    EXPECT_EQ(file.lines[file.count].String(), FixtureLine(file.id, file.count));
  }
}

// ---- start-up -----------------------------------------------------------

TEST_F(ScriptFiles, MissingRequiredFileStopsTheStartWithItsMessage) {
  struct Case {
    const char* what;
    Lines removed;
    std::string movementName;
    std::string message;
  };
  const Case cases[] = {
      {"KYT.CFG", {"KYT.CFG"}, "DUNGEON", "KYT.CFG not found!"},
      {"PVP is looked for before SPL", {"KYT.SPL", "KYT.PVP"}, "DUNGEON", "KYT.PVP not found!"},
      {"KYT.SPL", {"KYT.SPL"}, "DUNGEON", "KYT.SPL not found!"},
      {"the movement file", {"DUNGEON.MOV"}, "DUNGEON", "DUNGEON.MOV not found!"},
      {"an empty movement name", {}, "", ".MOV not found!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder scratch;
    StartTestMachine();
    ResetConfiguratorState();
    WriteScriptFixtures(scratch, c.movementName.empty() ? "DUNGEON" : c.movementName);
    if (c.movementName.empty()) {
      scratch.Write(FixtureName(ScriptFileId::Config), FileBytes(ScriptFileId::Config, {"CFG 1"}));
    }
    for (const std::string& name : c.removed) fs::remove(name);
    EXPECT_EQ(RunWithKeys(LoadScriptFiles, ""), 1);
    // The message takes the first row and the other 24 rows are blank, so nothing else was drawn
    // before the stop.
    EXPECT_EQ(ScreenDump(), c.message + "\n" + std::string(24, '\n'));
    EXPECT_EQ(AttributeAt(1, 1), 0x0C);
    // The cursor stays right behind the message: "KYT.CFG not found!" has 18 characters, so the
    // column is 19.
    EXPECT_EQ(CursorColumn(), static_cast<int>(c.message.size()) + 1);
    if (c.movementName.empty() || c.removed[0] == "DUNGEON.MOV") continue;
    // The files are all looked for before any is read.
    EXPECT_TRUE(ConfigLines[1].Empty());
  }
}

// The movement name is the whole of line 2, NUL and all, and names a file
// of this folder only: one that holds "/", a NUL or a control byte is "not
// found" even when a file of that name (or of its bytes before the NUL)
// is there, and the message shows it escaped, as the run-time report does.
TEST_F(ScriptFiles, AMovementNameThatNamesNoFileHereIsNotFound) {
  struct Case {
    const char* what;
    std::string name;
    std::string there;  // a file that a looser reading would have opened
    std::string message;
  };
  // The names with a NUL need the s suffix, since a plain literal would lose everything from the
  // NUL on. In the messages each control byte, and the bar too, becomes a backslash, x and two hex
  // digits.
  const Case cases[] = {
      {"a folder", "sub/DUNGEON", "sub/DUNGEON.MOV", "sub/DUNGEON.MOV not found!"},
      {"out of the folder", "../DUNGEON", "", "../DUNGEON.MOV not found!"},
      {"a NUL ends nothing", "DUNGEON\0"s, "DUNGEON", "DUNGEON\\x00.MOV not found!"},
      {"backspaces after a NUL", "DUNGEON\0\x08\x08"s, "DUNGEON",
       "DUNGEON\\x00\\x08\\x08.MOV not found!"},
      {"control bytes", "DUN\x08\x08", "DUN\x08\x08.MOV", "DUN\\x08\\x08.MOV not found!"},
      {"a bar in a name that names no file", "a|4/b", "",
       std::string("a\\x7C") + "4/b.MOV not found!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder scratch;
    StartTestMachine();
    ResetConfiguratorState();
    WriteScriptFixtures(scratch);
    scratch.Write("KYT.CFG", FileBytes(ScriptFileId::Config, {"CFG 1", c.name}));
    if (!c.there.empty()) {
      // A name without a folder part has an empty parent path, which create_directories cannot
      // make, so "." stands in for it and nothing new is created.
      fs::create_directories(fs::path(c.there).parent_path().empty()
                                 ? fs::path(".")
                                 : fs::path(c.there).parent_path());
      scratch.Write(c.there, FileBytes(ScriptFileId::Movements, {"MOV 1"}));
    }
    EXPECT_EQ(RunWithKeys(LoadScriptFiles, ""), 1);
    EXPECT_EQ(ScreenDump(), c.message + "\n" + std::string(24, '\n'));
    EXPECT_EQ(AttributeAt(1, 1), 0x0C);
    EXPECT_TRUE(MovementLines[1].Empty());
  }
}

// A disk read error in the nth read of the start-up names the nth file
// read: the order is CFG, SPL, PVP, the movement file, RELOG.KYT.
TEST_F(ScriptFiles, ReadErrorStopsTheStartNamingTheFile) {
  WriteScriptFixtures(folder);
  // The movement file appears with ".mov" because the error names the file as it was spelt for
  // reading, not as it was spelt for the existence test.
  const char* const readOrder[] = {"KYT.CFG", "KYT.SPL", "KYT.PVP", "DUNGEON.mov", "RELOG.KYT"};
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    // n counts reads, not files. The two agree only while each fixture file before the failing one
    // takes a single counted read, so a reader that reads more often shifts every later name.
    InjectFileFaults(n, EIO, "read");
    EXPECT_EQ(RunWithKeys(LoadScriptFiles, ""), 100);
    EXPECT_EQ(RunErrorFile, ShortText(readOrder[n - 1]));
  }
}

// The start-up tests each file and then reads it: each is opened once, and
// no name spelt as it is on disk is looked up before it is opened. The
// movement file's read name (".mov") differs in case from its test name
// (".MOV"), so that one is matched in the folder, but not opened again.
TEST_F(ScriptFiles, StartupOpensEachFileOnce) {
  WriteScriptFixtures(folder);
  // Zero arms no fault; the call is here for the log of file calls that the loop below goes
  // through.
  InjectFileFaults(0, 0);
  ASSERT_EQ(RunWithKeys(LoadScriptFiles, ""), 0);
  std::map<std::string, int> opens;
  std::vector<std::string> looks;
  for (const auto& [kind, path] : FileFaults.callLog) {
    if (kind == "open") ++opens[path];
    if (kind == "lstat") looks.push_back(path);
  }
  // The whole map is compared, so a second open of a listed file fails the test, and so does
  // opening a file that is not listed.
  const std::map<std::string, int> once = {{"KYT.CFG", 1},     {"KYT.SPL", 1},
                                           {"KYT.PVP", 1},     {"DUNGEON.MOV", 1},
                                           {"DUNGEON.mov", 1}, {"RELOG.KYT", 1}};
  EXPECT_EQ(opens, once);  // DUNGEON.mov: the try that finds no such spelling
  EXPECT_EQ(looks, std::vector<std::string>{});
}

TEST_F(ScriptFiles, WithoutRelogFileTheRelogLinesAreEmpty) {
  WriteScriptFixtures(folder);
  fs::remove("RELOG.KYT");
  // Text from before the load must not survive it: without RELOG.KYT there is nothing to overwrite
  // this line, so the loader has to empty it.
  RelogLines[7] = "left over";
  ASSERT_EQ(RunWithKeys(LoadScriptFiles, ""), 0);
  // The round brackets matter: they make a vector of RelogLineCount empty strings.
  EXPECT_EQ(AsStrings(RelogLines, RelogLineCount), Lines(RelogLineCount));
}

TEST_F(ScriptFiles, FileExistsIsFalseOnlyForAMissingFileOrFolder) {
  WriteScriptFixtures(folder);
  fs::create_directory("FOLDER.MOV");
  // Opening a pipe for reading blocks until a writer comes, and there is none here. A FileExists
  // that opened it that way would hang the test.
  mkfifo("PIPE.MOV", 0666);
  struct Case {
    const char* name;
    bool exists;
  };
  // "KYT.CFG/X.MOV" uses a plain file as a folder, and "NONE/X.MOV" a folder that is not there.
  // Both count as missing, while a folder or a pipe of the right name counts as existing.
  const Case cases[] = {
      {"KYT.CFG", true},        {"kyt.cfg", true},    {"NONE.MOV", false}, {"NONE/X.MOV", false},
      {"KYT.CFG/X.MOV", false}, {"FOLDER.MOV", true}, {"PIPE.MOV", true},  {"dungeon.mov", true},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.name), c.exists) << c.name;
}

TEST_F(ScriptFiles, FileTheUserMayNotOpenStillExists) {
  fs::create_directory("locked");
  folder.Write("locked/X.MOV", "x");
  folder.Write("SECRET.MOV", "x");
  chmod("SECRET.MOV", 0);
  // The folder is locked last, because its file could not be written once the folder denies
  // access. With mode 0 even looking up a name inside is refused.
  chmod("locked", 0);
  // Root passes permission checks, so the test must run as another user. One number carries both
  // answers: the tens digit is SECRET.MOV, the ones digit locked/X.MOV, and 11 means both exist.
  int result = RunAsUnprivilegedUser(
      [] { return FileExists("SECRET.MOV") * 10 + FileExists("locked/X.MOV"); });
  if (result == CannotDropPrivileges) GTEST_SKIP() << "could not run as the user nobody";
  EXPECT_EQ(result, 11);
}

// ---- the movement file ----------------------------------------------------

TEST_F(ScriptFiles, ReloadingTheMovementFileFollowsLineTwo) {
  folder.Write("Castle.MOV", FileBytes(ScriptFileId::Movements, {"castle 1"}));
  // Files that a name naming no file here would reach.
  fs::create_directory("sub");
  folder.Write("sub/Castle.MOV", FileBytes(ScriptFileId::Movements, {"sub 1"}));
  folder.Write("Castle", FileBytes(ScriptFileId::Movements, {"bare 1"}));
  folder.Write("Cas\x08tle.MOV", FileBytes(ScriptFileId::Movements, {"control 1"}));
  struct Case {
    std::string name;
    const char* firstLine;
  };
  // "castle" and "CASTLE" both find Castle.MOV. The other names must give empty lines, even where
  // a file such as "Castle" waits for a reader that stops at the NUL.
  const Case cases[] = {{"castle", "castle 1"}, {"NOWHERE", ""},   {"CASTLE", "castle 1"},
                        {"sub/Castle", ""},     {"Castle\0"s, ""}, {"Cas\x08tle", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(EscapedFileName(ShortText(c.name)));
    // Every line is filled first, so the test sees both outcomes: a found file replaces the old
    // lines, and a name without a file clears them.
    for (int i = 1; i <= MovementLineCount; ++i) MovementLines[i] = "unsaved";
    ConfigLines[MovementNameLine] = ShortText(c.name);
    ChangesMade = true;
    ASSERT_EQ(RunProgram(ReloadMovementFile), 0);
    EXPECT_EQ(MovementLines[1].String(), c.firstLine);
    EXPECT_EQ(MovementLines[MovementLineCount].String(), "");
    // Reloading changes only the movement lines. Unsaved changes elsewhere must still count as
    // unsaved, so the flag stays set.
    EXPECT_TRUE(ChangesMade);
  }
}

// ---- the help record ------------------------------------------------------

TEST_F(ScriptFiles, HelpFileMustHoldOneWholeRecord) {
  const std::string record = HelpRecordFixture();
  struct Case {
    size_t size;
    int exitCode;
  };
  constexpr size_t Size = HelpRecordSize;
  // One byte too few fails like an empty file, with 100, while bytes after the record are ignored.
  for (const Case& c : {Case{0, 100}, Case{Size - 1, 100}, Case{Size, 0}, Case{Size + 400, 0}}) {
    SCOPED_TRACE(c.size);
    ResetConfiguratorState();
    std::string bytes = record + std::string(400, '\x7f');
    folder.Write("KYT.HLP", bytes.substr(0, c.size));
    EXPECT_EQ(RunProgram(LoadHelpFile), c.exitCode);
    if (c.exitCode != 0) {
      EXPECT_EQ(RunErrorFile, ShortText("KYT.HLP"));
      continue;
    }
    EXPECT_EQ(std::string(reinterpret_cast<char*>(HelpRecord), HelpRecordSize), record);
    // The last slots are checked because a wrong slot size or offset adds up and shows most
    // clearly there.
    const int lastLine = HelpLineSlots.count;
    const int lastPair = ProblemSlots.count;
    EXPECT_EQ(HelpLine(lastLine).String(), "Help " + std::to_string(lastLine));
    EXPECT_EQ(ProblemText(lastPair).String(), "Problem " + std::to_string(lastPair));
    EXPECT_EQ(SolutionText(1).String(), "Solution 1");
  }
}

TEST_F(ScriptFiles, MissingHelpFileStopsWithError2) {
  // A missing file ends with 2, unlike one that is too short, which ends with 100.
  EXPECT_EQ(RunProgram(LoadHelpFile), 2);
  EXPECT_EQ(RunErrorFile, ShortText("KYT.HLP"));
}

TEST_F(ScriptFiles, LengthAboveASlotsCapacityIsCutToIt) {
  std::string record(HelpRecordSize, 'z');
  const int helpSize = HelpLineSlots.slotSize;
  // A slot's first byte is the length of its text, so a slot of 80 bytes holds 79. The lengths
  // tried are 79, which just fits, 80, one too many, and 255, the largest a byte can hold; all
  // three give 79 characters.
  record[0] = static_cast<char>(helpSize - 1);
  record[helpSize] = static_cast<char>(helpSize);
  record[2 * helpSize] = static_cast<char>(255);
  record[ProblemSlots.offset] = static_cast<char>(ProblemSlots.slotSize);
  // The record's last slot.
  record[SolutionSlots.offset + (SolutionSlots.count - 1) * SolutionSlots.slotSize] =
      static_cast<char>(200);
  folder.Write("KYT.HLP", record);
  ASSERT_EQ(RunProgram(LoadHelpFile), 0);
  EXPECT_EQ(HelpLine(1).String(), std::string(79, 'z'));
  EXPECT_EQ(HelpLine(2).String(), std::string(79, 'z'));
  EXPECT_EQ(HelpLine(3).String(), std::string(79, 'z'));
  EXPECT_EQ(ProblemText(1).String(), std::string(39, 'z'));
  EXPECT_EQ(SolutionText(20).String(), std::string(39, 'z'));
}

TEST_F(ScriptFiles, ReadOnlyHelpFileLoads) {
  folder.Write("KYT.HLP", HelpRecordFixture());
  chmod("KYT.HLP", 0444);
  // Run as root, an open for writing would succeed despite mode 0444, so this needs another user.
  // 99 marks a load that succeeded with the wrong text, apart from the exit codes of a failed
  // load.
  int result = RunAsUnprivilegedUser([] {
    int exitCode = RunProgram(LoadHelpFile);
    return exitCode != 0 ? exitCode : HelpLine(7) == ShortText("Help 7") ? 0 : 99;
  });
  if (result == CannotDropPrivileges) GTEST_SKIP() << "could not run as the user nobody";
  EXPECT_EQ(result, 0);
}

}  // namespace
