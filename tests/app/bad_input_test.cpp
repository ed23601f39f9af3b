// SPDX-License-Identifier: MIT
// Bad input through the whole program: script files of odd bytes, help
// files of odd sizes, something other than a file where a file should be,
// a file nobody may read, movement names with folders or of 255 bytes.
// None may hang or crash; each case pins the exit code and what the user
// reads (the screen, or the run-time error report), and for files that load,
// what the editor shows and the bytes a save writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "app/configurator_state.h"
#include "app/editor_tables.h"
#include "app/main_menu.h"
#include "app/script_files.h"
#include "app/status_line.h"
#include "platform/file_services.h"
#include "platform/program_end.h"
#include "platform/text_screen.h"
#include "tests/support/file_sandbox.h"
#include "tests/support/reading_rules.h"
#include "tests/support/screen_fields.h"
#include "tests/support/script_fixtures.h"
#include "tests/support/test_machine.h"
#include "tests/support/unprivileged_user.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A fresh machine and fixture folder per case, a shot at every key read.
class BadInput : public ::testing::Test {
 protected:
  void Start() {
    StartTestMachine();
    ResetConfiguratorState();
    shots.clear();
    RecordScreenAtEveryKey(&shots);
  }
  int Run(std::string_view keys) { return RunWithKeys(RunConfigurator, keys); }
  std::vector<ScreenShot> shots;
};

const std::string PreparingRow = std::string(31, ' ') + "Preparing Files...";

// What a value column shows of a plain value: right-aligned in the column,
// or its first width - 1 bytes and the cut marker when it fills it.
std::string InColumn(const std::string& value, size_t width) {
  if (value.size() < width) return std::string(width - value.size(), ' ') + value;
  return value.substr(0, width - 1) + "\x10";
}

// The fixture's lines of a file from line from on, in their written form.
std::string FixtureLinesFrom(ScriptFileId file, int from) {
  std::string lines;
  for (int i = from; i <= FileOf(file).count; ++i) lines += FixtureLine(file, i) + "\r\n";
  return lines;
}

// A KYT.CFG whose first two lines are given and the rest as the fixtures
// have them.
std::string ConfigStartingWith(const std::string& first, const std::string& movementName) {
  static_assert(MovementNameLine == 2);
  return first + "\r\n" + movementName + "\r\n" + FixtureLinesFrom(ScriptFileId::Config, 3);
}
std::string ConfigWithFirstLine(const std::string& first) {
  return ConfigStartingWith(first, "DUNGEON");
}
std::string MovementsWithFirstLine(const std::string& first) {
  return first + "\r\n" + FixtureLinesFrom(ScriptFileId::Movements, 2);
}

// Each file's first line in its editor: the menu key, the file and the
// field that shows its line 1.
struct FirstField {
  char menuKey;
  ScriptFileId file;
  std::span<const ScreenField> fields;
  int Row() const { return FieldOfLine(fields, 1).row; }
  int Column() const { return ValueColumn(FieldOfLine(fields, 1)); }
  size_t Width() const { return FieldOfLine(fields, 1).width; }
  int LineCount() const { return FileOf(file).count; }
};
const FirstField Config{'1', ScriptFileId::Config, ConfigScreen.fields};
const FirstField Spells{'3', ScriptFileId::Spells, SpellScreen.fields};
const FirstField Movements{'2', ScriptFileId::Movements, MovementScreen.fields};
const FirstField Relog{'5', ScriptFileId::Relog, RelogFields};

TEST_F(BadInput, OddBytesLoadShowAndSaveByTheReadingRules) {
  struct Case {
    const char* what;
    const char* file;
    FirstField field;
    std::string bytes;
    std::string shown;           // the first line's value column in its editor
    uint8_t firstColour = 0x0B;  // of the value's first cell that is not blank
    uint32_t bells = 0;          // rung while the editor was drawn
  };
  const std::string high = [] {
    std::string bytes;
    for (int b = 0x80; b <= 0xFF; ++b) bytes += static_cast<char>(b);
    return bytes;
  }();
  const std::string tenMegabytes(10'000'000, 'y');
  const std::vector<Case> cases = {
      {"NUL bytes", "DUNGEON.MOV", Movements, MovementsWithFirstLine("A\0B"s),
       InColumn("A\0B"s, 64)},
      // The bell rings and takes no cell, so the column's last cell stays blank.
      {"a title sequence", "DUNGEON.MOV", Movements, MovementsWithFirstLine("\x1b]2;x\x07"),
       std::string(58, ' ') + "\x1b]2;x ", 0x0B, 1},
      {"a clear-screen sequence", "KYT.CFG", Config, ConfigWithFirstLine("\x1b[2J"),
       InColumn("\x1b[2J", 22)},
      {"bytes 0x80 to 0xFF", "DUNGEON.MOV", Movements, MovementsWithFirstLine(high),
       InColumn(high, 64)},
      // The codes are padded as bytes, then shown as a colour and a bar; the
      // next field follows three cells early.
      {"pipe codes", "KYT.CFG", Config, ConfigWithFirstLine("|\x0cRED|c"),
       std::string(15, ' ') + "RED|  [", 0x0C},
      {"a line of 255 bytes", "DUNGEON.MOV", Movements,
       MovementsWithFirstLine(std::string(255, 'x')), InColumn(std::string(255, 'x'), 64)},
      {"a line of 256 bytes", "DUNGEON.MOV", Movements,
       MovementsWithFirstLine(std::string(256, 'x')), InColumn(std::string(255, 'x'), 64)},
      {"a line of 100,000 bytes", "DUNGEON.MOV", Movements,
       MovementsWithFirstLine(std::string(100'000, 'x')), InColumn(std::string(255, 'x'), 64)},
      {"a file of 10 MB", "KYT.SPL", Spells, tenMegabytes, "yyyy\x10"},
      {"only Ctrl-Z", "RELOG.KYT", Relog, std::string(100, '\x1a'), std::string(69, ' ')},
      {"CR without LF", "DUNGEON.MOV", Movements, "MOV 1\rMOV 2\rMOV 3\r", InColumn("MOV 1", 64)},
      {"LF without CR", "DUNGEON.MOV", Movements, "MOV 1\nMOV 2\nMOV 3\n", InColumn("MOV 1", 64)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    WriteScriptFixtures(folder);
    folder.Write(c.file, c.bytes);
    Start();
    // Open the file's editor, then change a PvP line and quit: all five
    // files are saved.
    std::string keys = "\r"s + c.field.menuKey + "Q" + "41changed\rQ0";
    ASSERT_EQ(Run(keys), 0);
    ASSERT_GE(shots.size(), 3u);
    const ScreenShot& editor = shots[2];
    EXPECT_EQ(editor.Text(c.field.Column(), c.field.Row(), static_cast<int>(c.field.Width())),
              c.shown);
    size_t first = c.shown.find_first_not_of(' ');
    if (first != std::string::npos) {
      EXPECT_EQ(editor.Attribute(c.field.Column() + static_cast<int>(first), c.field.Row()),
                c.firstColour);
    }
    EXPECT_EQ(BellCount, c.bells);
    EXPECT_EQ(TrimmedRow(3), "Changes saved.");

    std::vector<std::string> lines = LinesByReadingRules(c.bytes, c.field.LineCount());
    EXPECT_EQ(folder.Read(c.file), CrLfLines(lines, lines.size()));
    EXPECT_EQ(folder.Read("KYT.PVP"), FileBytes(ScriptFileId::Pvp, {"changed", "PVP 2"}));
  }
}

TEST_F(BadInput, HelpFileOfAnySize) {
  struct Case {
    const char* what;
    std::string bytes;
    int exitCode;
    // Row 22 under field A of the main configuration, trimmed: the help
    // line covers the start of the option prompt that stood there.
    std::string helpRow;
    std::string pairRow;  // row 4 of the troubleshooting screen: pair 1
  };
  const std::string record = HelpRecordFixture();
  const std::string secondRecord(400, '\x05');
  const std::string allCut = std::string(37, '\xff') + "\x10";
  const std::string firstPair = InColumn("Problem 1", 38) + " \xb3 " + InColumn("Solution 1", 38);
  const std::vector<Case> cases = {
      {"empty", "", 100, "", ""},
      {"one byte short", record.substr(0, 5599), 100, "", ""},
      {"one record", record, 0, "Help 1ption: A", firstPair},
      {"more than one record", record + secondRecord, 0, "Help 1ption: A", firstPair},
      {"every length 255", std::string(5600, '\xff'), 0, std::string(79, '\xff'),
       allCut + " \xb3 " + allCut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    WriteScriptFixtures(folder);
    folder.Write("KYT.HLP", c.bytes);
    Start();
    ASSERT_EQ(Run("\r1A\rQ7\r0"), c.exitCode);
    if (c.exitCode != 0) {
      EXPECT_EQ(RunErrorReport(), "kytcfg: run-time error 100 (disk read error) on KYT.HLP");
      EXPECT_EQ(TrimmedRow(3), PreparingRow);  // no "Success!"
      EXPECT_EQ(TrimmedRow(10), "");
      EXPECT_TRUE(shots.empty());
      continue;
    }
    ASSERT_GE(shots.size(), 6u);  // start-up, menu, editor, field, editor, menu, ...
    EXPECT_EQ(shots[3].Trimmed(22), c.helpRow);
    EXPECT_EQ(shots[6].Text(1, 4, 79), c.pairRow);
  }
}

// Something other than a file in place of each file: a folder, a symbolic
// link to nothing, a FIFO (which must not make the start wait for a writer).
TEST_F(BadInput, SomethingElseInPlaceOfAFile) {
  enum Kind { Folder, DanglingLink, Fifo };
  struct Case {
    const char* file;
    Kind kind;
    int exitCode;
    std::string message;  // row 4 for a missing file, else the run-time error report
  };
  auto denied = [](const char* name) {
    return "kytcfg: run-time error 5 (file access denied) on "s + name;
  };
  const std::vector<Case> cases = {
      {"KYT.CFG", Folder, 5, denied("KYT.CFG")},
      {"KYT.CFG", DanglingLink, 1, "KYT.CFG not found!"},
      {"KYT.CFG", Fifo, 5, denied("KYT.CFG")},
      {"KYT.SPL", Folder, 5, denied("KYT.SPL")},
      {"KYT.SPL", DanglingLink, 1, "KYT.SPL not found!"},
      {"KYT.SPL", Fifo, 5, denied("KYT.SPL")},
      {"KYT.PVP", Folder, 5, denied("KYT.PVP")},
      {"KYT.PVP", DanglingLink, 1, "KYT.PVP not found!"},
      {"KYT.PVP", Fifo, 5, denied("KYT.PVP")},
      {"DUNGEON.MOV", Folder, 5, denied("DUNGEON.mov")},
      {"DUNGEON.MOV", DanglingLink, 1, "DUNGEON.MOV not found!"},
      {"DUNGEON.MOV", Fifo, 5, denied("DUNGEON.mov")},
      {"RELOG.KYT", Folder, 5, denied("RELOG.KYT")},
      {"RELOG.KYT", DanglingLink, 0, ""},  // optional: the relog lines are empty
      {"RELOG.KYT", Fifo, 5, denied("RELOG.KYT")},
      {"KYT.HLP", Folder, 5, denied("KYT.HLP")},
      {"KYT.HLP", DanglingLink, 2, "kytcfg: run-time error 2 (file not found) on KYT.HLP"},
      {"KYT.HLP", Fifo, 5, denied("KYT.HLP")},
  };
  const char* kinds[] = {"a folder", "a dangling link", "a FIFO"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(kinds[c.kind]) + " as " + c.file);
    TempFolder folder;
    WriteScriptFixtures(folder);
    fs::remove(c.file);
    if (c.kind == Folder) fs::create_directory(c.file);
    if (c.kind == DanglingLink) fs::create_symlink("nowhere", c.file);
    if (c.kind == Fifo) {
      ASSERT_EQ(mkfifo(c.file, 0644), 0) << std::strerror(errno);
    }
    Start();
    alarm(20);  // a wait for a FIFO's writer ends the test binary instead of hanging it
    int exitCode = Run("\r0");
    alarm(0);
    EXPECT_EQ(exitCode, c.exitCode);
    if (c.exitCode == 1) {
      EXPECT_EQ(TrimmedRow(4), c.message);
      EXPECT_EQ(AttributeAt(1, 4), 0x0C);
    } else if (c.exitCode != 0) {
      EXPECT_EQ(RunErrorReport(), c.message);
    } else {
      EXPECT_EQ(TrimmedRow(3), "Thanks for using KYT! Good Luck!");
      EXPECT_FALSE(fs::exists(fs::symlink_status("nowhere")));  // nothing saved
    }
  }
}

// A file the user may not read: root reads anything, so the real case runs
// as the user nobody, and the same refusal comes through the file calls.
const char* refusedPath = "";
int RefusingOpen(const char* path, int flags, mode_t mode) {
  if (std::strcmp(path, refusedPath) == 0) {
    errno = EACCES;
    return -1;
  }
  return RealFileCalls.open(path, flags, mode);
}

TEST_F(BadInput, FileWithoutReadPermission) {
  struct Case {
    const char* file;
    const char* reportedAs;
  };
  const Case cases[] = {
      {"KYT.CFG", "KYT.CFG"},         {"KYT.SPL", "KYT.SPL"},     {"KYT.PVP", "KYT.PVP"},
      {"DUNGEON.MOV", "DUNGEON.mov"}, {"RELOG.KYT", "RELOG.KYT"}, {"KYT.HLP", "KYT.HLP"},
  };
  bool ranAsNobody = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string report = "kytcfg: run-time error 5 (file access denied) on "s + c.reportedAs;
    TempFolder folder;
    WriteScriptFixtures(folder);

    Start();
    refusedPath = c.file;
    FileCalls.open = RefusingOpen;
    int exitCode = Run("\r0");
    FileCalls = RealFileCalls;
    EXPECT_EQ(exitCode, 5);
    EXPECT_EQ(RunErrorReport(), report);

    ASSERT_EQ(chmod(c.file, 0200), 0);
    Start();
    int result = RunAsUnprivilegedUser([&] {
      int code = RunWithKeys(RunConfigurator, "\r0");
      return RunErrorReport() == report ? code : 99;
    });
    if (result == CannotDropPrivileges) {
      ranAsNobody = false;
      continue;
    }
    EXPECT_EQ(result, 5);
  }
  if (!ranAsNobody)
    GTEST_SKIP() << "could not run as the user nobody; only the refused open was tested";
}

// Names from KYT.CFG, and names typed as line 2: a typed name that the
// save cannot write stops it before any file is replaced.
// A movement name names a file of this folder only: one with a folder in
// it is "not found" at start-up even when that file is there, and a save
// with one typed in field B stops before any file is written, asks, and
// on Q ends with error 3. A key without a character typed into the name is
// no part of it.
TEST_F(BadInput, MovementNamesWithFoldersOrOf255Bytes) {
  struct Case {
    const char* what;
    std::string name;  // line 2 of KYT.CFG
    std::string keys;
    bool subFolder;  // sub/ holds a copy of the fixture's movement file
    int exitCode;
    // Exit 0: the movement file the save wrote and its bytes. Exit 1: rows
    // 4 on, trimmed. Any other: the run-time error report.
    std::vector<std::string> outcome;
  };
  const std::string edit = "\r21new\rQ0";  // movement line 1, then quit
  const std::vector<Case> cases = {
      {"a folder that is missing", "sub/DUNGEON", edit, false, 1, {"sub/DUNGEON.MOV not found!"}},
      {"a folder that is there", "sub/DUNGEON", edit, true, 1, {"sub/DUNGEON.MOV not found!"}},
      {"from the root",
       "/kytcfg-no-such-folder/DUNGEON",
       edit,
       false,
       1,
       {"/kytcfg-no-such-folder/DUNGEON.MOV not found!"}},
      // Name and extension are cut to 255 bytes, and so is the message.
      {"255 bytes",
       std::string(255, 'M'),
       edit,
       false,
       1,
       {std::string(80, 'M'), std::string(80, 'M'), std::string(80, 'M'), std::string(13, 'M')}},
      // The failed save asks; Q quits without saving.
      {"typed into a folder that is there",
       "DUNGEON",
       "\r1Bsub/CAVE\rQ0Q",
       true,
       3,
       {"kytcfg: run-time error 3 (path not found) on sub/CAVE.mov"}},
      // Keys without a character typed into the name: Left edits it, Up
      // does nothing, and neither puts a byte in it.
      {"typed with Left and Up",
       "DUNGEON",
       "\r1BCVE\0K\0KA\0H\rQ21new\rQ0"s,
       false,
       0,
       {"CAVE.mov", FileBytes(ScriptFileId::Movements, {"new"})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    WriteScriptFixtures(folder);
    folder.Write("KYT.CFG", ConfigStartingWith("CFG 1", c.name));
    if (c.subFolder) {
      fs::create_directory("sub");
      fs::copy_file("DUNGEON.MOV", "sub/DUNGEON.MOV");
    }
    const FolderContents before = ReadFolder(folder.Path());
    Start();
    ASSERT_EQ(Run(c.keys), c.exitCode);
    if (c.exitCode == 0) {
      EXPECT_EQ(TrimmedRow(3), "Changes saved.");
      EXPECT_EQ(folder.Read(c.outcome[0]), c.outcome[1]);
      continue;
    }
    EXPECT_EQ(FolderDifference(before, ReadFolder(folder.Path())), "");  // no file, no temporary
    if (c.exitCode != 1) {
      EXPECT_EQ(RunErrorReport(), c.outcome[0]);
      continue;
    }
    for (size_t i = 0; i < c.outcome.size(); ++i) {
      EXPECT_EQ(TrimmedRow(int(i) + 4), c.outcome[i]) << i;
    }
    EXPECT_EQ(TrimmedRow(int(c.outcome.size()) + 4), "");
    EXPECT_EQ(AttributeAt(1, 4), 0x0C);
  }
}

}  // namespace
