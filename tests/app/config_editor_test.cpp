// SPDX-License-Identifier: MIT
// The main configuration editor: the keys of its field table, the keys that
// do nothing, the screen and the reload of the movement file after field B.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/editor_tables.h"
#include "app/editors.h"
#include "tests/app/editor_harness.h"

namespace {

using namespace std::string_view_literals;

// Scripted key strings drive EditMainConfiguration, and the tests then compare the global line
// tables, the ChangesMade flag and the recorded screens with what those keys should have done.
// Start gives each configuration line a text with its own number, so ChangedLines can tell which
// lines an edit touched. Expected keys, lines and help numbers are read from ConfigScreen.fields,
// so the edit test follows the table, while the layout test spells out the whole screen. Lines,
// flag and shots are shared state, so tests with several cases call Start again before each Run.
// The key strings end by leaving the editor, since Run reports false when the keys run out first.
struct ConfigField {
  char key;
  int line;
  int help;
  bool masked;
};

// A missing key records a failure but does not stop the test. The first field is returned then, so
// the reference stays valid; the table must not be empty.
const ScreenField& FieldOfKey(char key) {
  for (const ScreenField& field : ConfigScreen.fields) {
    if (field.key == key) return field;
  }
  ADD_FAILURE() << "no field " << key;
  return ConfigScreen.fields.front();
}

// Reduces the table's way of showing a value to one question, whether it appears as stars, which
// decides the expected old line and echo.
ConfigField AsConfigField(const ScreenField& field) {
  return {static_cast<char>(field.key), field.line, field.help, field.shown == ShownValue::Masked};
}

std::string Numbered(int line) { return "CFG " + std::to_string(line); }

class ConfigEditor : public EditorHarness {
 protected:
  // Hides the base class's Start, which is not virtual. The base call comes first because it
  // empties the tables that the loop then fills.
  void Start() {
    EditorHarness::Start();
    for (int line = 1; line <= ConfigLineCount; ++line) {
      ConfigLines[line] = ShortText(Numbered(line));
    }
  }
  // Needed although the base has the same body: the base's SetUp would call its own Start and
  // leave the lines empty.
  void SetUp() override { Start(); }
  // The lines that differ from "CFG n", as "n=value".
  static std::vector<std::string> ChangedLines() {
    // Compares with the starting text, so a line that was stored again with its own "CFG n" is not
    // reported.
    std::vector<std::string> changed;
    for (int line = 1; line <= ConfigLineCount; ++line) {
      if (ConfigLines[line].String() != Numbered(line)) {
        changed.push_back(std::to_string(line) + "=" + ConfigLines[line].String());
      }
    }
    return changed;
  }

  TempFolder folder;  // B looks for a movement file in the current folder
};

TEST_F(ConfigEditor, EveryFieldKeyEditsItsLineWithItsHelpLine) {
  struct Spelling {
    std::string keys;
    ConfigField field;
  };
  std::vector<Spelling> spellings;
  for (const ScreenField& tableField : ConfigScreen.fields) {
    ConfigField field = AsConfigField(tableField);
    spellings.push_back({std::string(1, field.key), field});
    // Letters get a second spelling in lower case, 32 above the capital: B is 66 and b is 98. The
    // digit keys lie below 'A' and are tried once.
    if (field.key >= 'A') spellings.push_back({std::string(1, char(field.key + 32)), field});
  }
  // A key without a character comes as 0 and its scan code: Up is 72 (H),
  // F7 is 65 (A).
  spellings.push_back({std::string("\0H"sv), AsConfigField(FieldOfKey('H'))});
  // The sv suffix keeps both bytes. As a plain C string the text would end at its leading zero and
  // no key would be sent.
  spellings.push_back({std::string("\0A"sv), AsConfigField(FieldOfKey('A'))});

  for (const Spelling& s : spellings) {
    SCOPED_TRACE("keys " + s.keys);
    // Undoes the previous spelling's edit, which ChangedLines would otherwise report again, and
    // makes the shots count from 0.
    Start();
    // Three letters and Enter answer the field, then Q leaves. For key C the shots are 0 for C, 1
    // to 3 for the letters, 4 for Enter and 5 for Q; a zero byte in front moves them all up by
    // one.
    ASSERT_TRUE(Run(EditMainConfiguration, s.keys + "new\rQ"));
    EXPECT_EQ(KeysLeft(), 0);
    EXPECT_EQ(ChangedLines(), std::vector<std::string>{std::to_string(s.field.line) + "=new"});
    EXPECT_TRUE(ChangesMade);
    // The screen that waited for the first letter of the answer.
    const ScreenShot& editing = Shot(s.keys.size());
    // The old text is rebuilt from the line number because the table already holds "new" by now.
    std::string old = Numbered(s.field.line);
    if (s.field.masked) old = std::string(old.size(), '*');
    EXPECT_EQ(editing.Trimmed(21), "Old Line: " + RightAligned(old, 69));
    // The help line is written over the option prompt, whose end stays.
    std::string help = "Help " + std::to_string(s.field.help);
    // The last key byte is echoed after the prompt. "Help 7" covers six cells of "Your Option: C",
    // so the row reads "Help 7ption: C"; a two-digit help number covers one cell more.
    std::string prompt = "Your Option: " + s.keys.substr(s.keys.size() - 1);
    EXPECT_EQ(editing.Trimmed(22), help + prompt.substr(help.size()));
    EXPECT_EQ(editing.Trimmed(23), "New Line (or hit ENTER to keep):");
    // The password is echoed as stars while it is typed.
    const ScreenShot& atEnter = Shot(s.keys.size() + 3);
    EXPECT_EQ(atEnter.Trimmed(24), s.field.masked ? "***" : "new");
  }
}

TEST_F(ConfigEditor, KeysOutsideTheTableOnlyRedraw) {
  // Digits, other characters, Enter, Ctrl-G (250) that no field has, F1
  // (59 ";") and F2 (60 "<"): each finds the same screen waiting as the
  // first key.
  std::string keys;
  // Looping over a view leaves out the literal's closing zero byte, which would otherwise be sent
  // as the first half of an extended key.
  for (char key : "0123456789 !+-=\r\x07"sv) {
    bool inTable = false;
    for (const ScreenField& field : ConfigScreen.fields) inTable = inTable || field.key == key;
    // Digits that are field keys would open the line editor. The screen has fields 1, 2 and 3, so
    // 14 of the 17 characters remain.
    if (!inTable) keys += key;
  }
  // Keeps the test from passing on a nearly empty script if the table came to claim these keys.
  ASSERT_GE(keys.size(), 12u);
  keys += "\0;\0<Q"sv;
  ASSERT_TRUE(Run(EditMainConfiguration, keys));
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_EQ(ChangedLines(), std::vector<std::string>{});
  EXPECT_FALSE(ChangesMade);
  // The two bytes of an extended key are two reads, so there is one shot per byte of the script,
  // the final Q included.
  ASSERT_EQ(shots.size(), keys.size());
  for (size_t k = 1; k < shots.size(); ++k) {
    // Row 22 is compared too, so a rejected key left standing after the prompt would fail.
    for (int row = 1; row <= 25; ++row) ASSERT_EQ(shots[k].Row(row), shots[0].Row(row)) << k;
  }
}

TEST_F(ConfigEditor, QEscAndPageDownLeave) {
  for (std::string_view keys : {"Q"sv, "q"sv, "\x1b"sv, "\0Q"sv}) {
    SCOPED_TRACE(std::string(keys));
    Start();
    // The X would open a field if the first key did not leave. It would then be read, and Run
    // would return false when the keys ran out.
    ASSERT_TRUE(Run(EditMainConfiguration, std::string(keys) + "X"));
    EXPECT_EQ(KeysLeft(), 1);  // the X after the leave key
    EXPECT_EQ(ChangedLines(), std::vector<std::string>{});
  }
}

TEST_F(ConfigEditor, ScreenShowsTwoColumnsEndingInColumns37And79) {
  // A value as wide as its column is already cut: 21 characters stay and the arrow \x10 takes the
  // last cell. The label's 15 cells and these 22 end in column 37.
  ConfigLines[1] = "A Very Long Full Name!";  // exactly the 22 cells of its column
  ConfigLines[2] = "DUNGEON";
  ConfigLines[6] = "hunter2";
  ConfigLines[15] = "";
  ConfigLines[27] = "TRAINER";
  ASSERT_TRUE(Run(EditMainConfiguration, "Q"));
  const ScreenShot& screen = Shot(0);
  const std::vector<std::string> rows = {
      std::string(19, ' ') + "Kytheran #063 Configurator",
      "",
      "[A] Full Name: A Very Long Full Name\x10  [B] Movement File:           DUNGEON.MOV",
      "[C] Dial Number(s):             CFG 3  [D] BBS Code:                      CFG 4",
      "[E] Handle:                     CFG 5  [F] Password:                    *******",
      "[G] Rest %:                     CFG 7  [H] Bail %:                        CFG 8",
      "[I] Run %:                      CFG 9  [J] Run Multiplier:               CFG 10",
      "[K] Mana Rest:                 CFG 11",
      "[L] Main Weapon:               CFG 12",
      "[M] Hit String:                CFG 13  [N] Miss String:                  CFG 14",
      "[O] Dual Weapon:",
      "[P] Hit String:                CFG 16  [R] Miss String:                  CFG 17",
      "[S] Combat Spell:              CFG 18",
      "[T] Fight Heal:                CFG 19  [U] Rest Heal:                    CFG 20",
      "[V] Post-Combat:               CFG 21  [W] Bail String:                  CFG 22",
      "[X] Post-KYT Script:           CFG 23  [Y] DUAL Rounds:                  CFG 24",
      "[Z] Disable Stealth?:          CFG 25",
      "[1] Auto-Train?:               CFG 26  [2] Auto-Train Moves:        TRAINER.MOV",
      "[3] Lap Time Goal:             CFG 28",
      "[Q] Quit",
      "",
      "Your Option:",
      "",
      "",
      "",
  };
  for (int row = 1; row <= 25; ++row) {
    // Rows count from 1 and the list from 0, so the list must keep its 25 entries, the blank ones
    // included.
    EXPECT_EQ(screen.Trimmed(row), rows[row - 1]) << "row " << row;
    EXPECT_EQ(screen.Text(80, row, 1), " ") << "row " << row;
  }
  // The password's own characters appear nowhere.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen.Row(row).find("hunter"), std::string::npos);
  // Bracket and key, label, value: magenta, white, white, light cyan.
  EXPECT_EQ(screen.Attribute(40, 5), 0x05);
  // Row 5's right field starts in column 40 with the bracket; 41 is the F, 44 the P of the label
  // and 79 the last star.
  EXPECT_EQ(screen.Attribute(41, 5), 0x0F);
  EXPECT_EQ(screen.Attribute(44, 5), 0x0F);
  EXPECT_EQ(screen.Attribute(79, 5), 0x0B);
  EXPECT_TRUE(screen.cursorVisible);
  EXPECT_EQ(screen.cursorRow, 22);
  // The prompt "Your Option: " fills 13 cells, so the key is awaited in column 14.
  EXPECT_EQ(screen.cursorColumn, 14);
  // Asks the machine after the editor has returned, unlike the shot, which was taken while it
  // waited for a key.
  EXPECT_FALSE(CursorVisible());
}

// A value is written in one text with its label and the line break after
// it, so its codes act on both: a bar that ends the last value of a row
// takes the break's bar as its code byte, and the break's "e" is shown
// instead; a bar that ends the first value of a row ends its text and is
// shown. The rows are counted, not read from the cursor, so the next field
// goes on from where the "e" left it.
TEST_F(ConfigEditor, ABarEndingAValueActsOnTheTextAfterIt) {
  ConfigLines[7] = "left|";
  ConfigLines[8] = "right|";
  ConfigLines[9] = "|\x0cred";
  ASSERT_TRUE(Run(EditMainConfiguration, "Q"));
  const ScreenShot& screen = Shot(0);
  EXPECT_EQ(screen.Trimmed(6),
            "[G] Rest %:                     left|  [H] Bail %:                       righte[");
  EXPECT_EQ(screen.Trimmed(7),
            "I] Run %:                      red  [J] Run Multiplier:               CFG 10");
  EXPECT_EQ(screen.Attribute(32, 7), 0x0C);  // the value's own code: light red
  EXPECT_EQ(screen.Trimmed(8), "[K] Mana Rest:                 CFG 11");
}

TEST_F(ConfigEditor, FieldBReloadsTheMovementFileAfterEveryEdit) {
  struct Case {
    const char* what;
    std::string keys;
    std::string line2;
    std::string line27;
    std::vector<std::string> movements;
    bool changes;
  };
  // The file and the memory hold different texts, so the lines afterwards tell a reload from lines
  // left alone. The third list is MovementLineCount empty strings.
  std::vector<std::string> fromFile, edited, empty(MovementLineCount);
  for (int i = 1; i <= MovementLineCount; ++i) {
    fromFile.push_back("from file " + std::to_string(i));
    edited.push_back("edited " + std::to_string(i));
  }
  const std::vector<Case> cases = {
      {"Enter keeps the name and still reloads", "B\rQ", "DUNGEON", "CFG 27", fromFile, false},
      {"a name without a file empties the lines", "BNOWHERE\rQ", "NOWHERE", "CFG 27", empty, true},
      {"a name with a file loads it", "BOTHER\rQ", "OTHER", "CFG 27", {"other 1"}, true},
      {"key 2 leaves the movement lines alone", "2NOWHERE\rQ", "DUNGEON", "NOWHERE", edited, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    folder.Write("DUNGEON.mov", FileBytes(ScriptFileId::Movements, fromFile));
    folder.Write("OTHER.mov", FileBytes(ScriptFileId::Movements, {"other 1"}));
    ConfigLines[MovementNameLine] = "DUNGEON";
    // Stands for edits not yet saved. The B cases lose them to the reload, even when Enter keeps
    // the name; key 2 does not.
    for (int i = 1; i <= MovementLineCount; ++i) MovementLines[i] = ShortText(edited[i - 1]);
    ASSERT_TRUE(Run(EditMainConfiguration, c.keys));
    EXPECT_EQ(ConfigLines[MovementNameLine].String(), c.line2);
    EXPECT_EQ(ConfigLines[27].String(), c.line27);
    std::vector<std::string> movements;
    for (int i = 1; i <= MovementLineCount; ++i) movements.push_back(MovementLines[i].String());
    std::vector<std::string> expected = c.movements;
    // The short list {"other 1"} is filled up with empty strings, as loading a file with one line
    // must empty the rest.
    expected.resize(MovementLineCount);
    EXPECT_EQ(movements, expected);
    // The first case replaces the movement lines and still expects false: the reload by itself
    // does not count as a change.
    EXPECT_EQ(ChangesMade, c.changes);
  }
}

}  // namespace
