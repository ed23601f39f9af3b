// SPDX-License-Identifier: MIT
// The movement, timed spell and PvP editors: their keys, the keys that do
// nothing or leave, and their screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/editor_tables.h"
#include "app/editors.h"
#include "tests/app/editor_harness.h"

namespace {

using namespace std::string_view_literals;

// One way to reach a field, with the script line it must edit and the number of the help line that
// must appear meanwhile.
struct FieldKey {
  std::string keys;  // as typed; an extended key is 0 and its scan code
  int line;
  int help;
};

// Each field's key as the table gives it, and other spellings of a key of
// the table (a lower-case letter, an extended key whose scan code is the
// letter), each with the field of that key.
struct OtherSpelling {
  // tableKey names the field these keys must reach; its line and help number are looked up in the
  // screen table and not repeated here.
  std::string keys;
  char tableKey;
};

// Describes one editor to the tests that loop over SmallEditors, so a new editor of this kind is
// covered by adding a row there. The lines are reached through file at each call and are the live
// ones the editor changes.
struct SmallEditor {
  const char* name;
  void (*run)();
  ScriptFileId file;
  const FieldScreen* screen;
  std::vector<OtherSpelling> otherSpellings;
  std::string idleKeys;  // each must only redraw the screen
  std::vector<std::string> leaveKeys;
  // The lines count from 1, so valid indexes run from 1 to LineCount().
  ScriptLine* Lines() const { return FileOf(file).lines; }
  int LineCount() const { return FileOf(file).count; }
  std::vector<FieldKey> FieldKeys() const;
};

// Takes the keys from the same table the editor's screen uses, so a field added there is tested
// without a change here.
std::vector<FieldKey> SmallEditor::FieldKeys() const {
  std::vector<FieldKey> keys;
  for (const ScreenField& field : screen->fields) {
    keys.push_back({std::string(1, static_cast<char>(field.key)), field.line, field.help});
  }
  // A spelling whose tableKey matches no field adds nothing, which the size check in the first
  // test turns into a failure.
  for (const OtherSpelling& other : otherSpellings) {
    for (const ScreenField& field : screen->fields) {
      if (field.key == other.tableKey) keys.push_back({other.keys, field.line, field.help});
    }
  }
  return keys;
}

// Strings with an extended key need the sv suffix: "\0H"sv has two bytes, while a plain literal
// would end at its 0. The idle and leave keys differ by editor: "0" leaves the PvP editor but must
// do nothing in the other two, so it stands in their idle keys.
const std::vector<SmallEditor> SmallEditors = {
    {"movements",
     EditMovements,
     ScriptFileId::Movements,
     &MovementScreen,
     {{"g", 'G'},
      {"h", 'H'},
      {std::string("\0H"sv), 'H'},   // Up
      {std::string("\0G"sv), 'G'}},  // Home
     std::string("02FIZfz9 -\r\0;"sv),
     {"Q", "q", "\x1b", std::string("\0Q"sv)}},
    {"timed spells",
     EditTimedSpells,
     ScriptFileId::Spells,
     &SpellScreen,
     {{"a", 'A'}, {"x", 'X'}, {std::string("\0A"sv), 'A'}},  // F7
     std::string("06FYy \r\0;"sv),
     {"Q", "q", "\x1b", std::string("\0Q"sv)}},
    {"PvP information",
     EditPvpInformation,
     ScriptFileId::Pvp,
     &PvpScreen,
     {},
     std::string("3Aa \r\0;"sv),
     {"Q", "q", "\x1b", "0", std::string("\0Q"sv)}},
};

class SmallEditorTest : public EditorHarness {
 protected:
  // Gives each line a text that tells its number, which lets ChangedLines spot an edit to a wrong
  // line. It writes the lines directly, without going through an editor, and is called after
  // Start.
  static void Number(const SmallEditor& editor) {
    for (int line = 1; line <= editor.LineCount(); ++line) {
      editor.Lines()[line] = ShortText(Numbered(line));
    }
  }
  static std::string Numbered(int line) { return "line " + std::to_string(line); }
  // The lines that differ from "line n", as "n=value".
  static std::vector<std::string> ChangedLines(const SmallEditor& editor) {
    std::vector<std::string> changed;
    for (int line = 1; line <= editor.LineCount(); ++line) {
      if (editor.Lines()[line].String() != Numbered(line)) {
        changed.push_back(std::to_string(line) + "=" + editor.Lines()[line].String());
      }
    }
    return changed;
  }
};

// Each run picks a field, types "new", ends the input with Enter and leaves with Q, starting
// afresh so that edits do not add up.
TEST_F(SmallEditorTest, EveryFieldKeyEditsItsLineWithItsHelpLine) {
  for (const SmallEditor& editor : SmallEditors) {
    const std::vector<FieldKey> fieldKeys = editor.FieldKeys();
    // Proves that each other spelling matched exactly one field in total; without it a wrong
    // tableKey would silently drop a test.
    ASSERT_EQ(fieldKeys.size(), editor.screen->fields.size() + editor.otherSpellings.size());
    for (const FieldKey& field : fieldKeys) {
      SCOPED_TRACE(std::string(editor.name) + ", keys " + field.keys);
      Start();
      Number(editor);
      ASSERT_TRUE(Run(editor.run, field.keys + "new\rQ"));
      EXPECT_EQ(KeysLeft(), 0);
      // Compares the full list of changes, so the right line must hold "new" and the others must
      // be intact.
      EXPECT_EQ(ChangedLines(editor),
                std::vector<std::string>{std::to_string(field.line) + "=new"});
      EXPECT_TRUE(ChangesMade);
      // Shot(0) is the screen before the first key and each key byte adds one, so this is the
      // screen just after the field was picked: shot 1 for "G", shot 2 for "\0G". Three shots
      // later "new" has been typed.
      const ScreenShot& editing = Shot(field.keys.size());
      EXPECT_EQ(editing.Trimmed(21), "Old Line: " + RightAligned(Numbered(field.line), 69));
      EXPECT_EQ(editing.Trimmed(22), "Help " + std::to_string(field.help));
      EXPECT_EQ(Shot(field.keys.size() + 3).Trimmed(24), "new");  // never masked here
    }
  }
}

TEST_F(SmallEditorTest, OtherKeysOnlyRedraw) {
  for (const SmallEditor& editor : SmallEditors) {
    SCOPED_TRACE(editor.name);
    Start();
    Number(editor);
    // The closing Q ends the run; the idle keys alone would leave the editor waiting for input.
    ASSERT_TRUE(Run(editor.run, editor.idleKeys + "Q"));
    EXPECT_EQ(KeysLeft(), 0);
    EXPECT_EQ(ChangedLines(editor), std::vector<std::string>{});
    EXPECT_FALSE(ChangesMade);
    // One shot per byte plus the first one; an extended key counts twice, for its 0 and its scan
    // code.
    ASSERT_EQ(shots.size(), editor.idleKeys.size() + 1);
    for (size_t k = 1; k < shots.size(); ++k) {
      for (int row = 1; row <= 25; ++row) ASSERT_EQ(shots[k].Row(row), shots[0].Row(row)) << k;
    }
  }
}

// The X is a spare key that must stay unread. For "\0Q" this also proves that both bytes were
// taken: leaving at the 0 would keep two keys.
TEST_F(SmallEditorTest, LeaveKeysReturnAtOnce) {
  for (const SmallEditor& editor : SmallEditors) {
    for (const std::string& keys : editor.leaveKeys) {
      SCOPED_TRACE(std::string(editor.name) + ", keys " + keys);
      Start();
      ASSERT_TRUE(Run(editor.run, keys + "X"));
      EXPECT_EQ(KeysLeft(), 1);  // the X after the leave key
    }
  }
}

// The rows of a screen from row 3 on, trimmed; every field row must take 79
// (movement, PvP) or 54 (spells) cells, and nothing reaches column 80.
void ExpectScreen(const ScreenShot& screen, const std::vector<std::string>& rows) {
  EXPECT_EQ(screen.Trimmed(1), std::string(19, ' ') + "Kytheran #063 Configurator");
  EXPECT_EQ(screen.Trimmed(2), "");
  // Rows past the end of the list must be blank. With the 13 movement rows, rows 3 to 15 are
  // compared with text and rows 16 to 25 with "".
  for (int row = 3; row <= 25; ++row) {
    size_t i = static_cast<size_t>(row - 3);
    EXPECT_EQ(screen.Trimmed(row), i < rows.size() ? rows[i] : "") << "row " << row;
    EXPECT_EQ(screen.Text(80, row, 1), " ") << "row " << row;
  }
}

TEST_F(SmallEditorTest, MovementScreenHasNineRowsOf79Cells) {
  // A text that fills all 64 cells is already cut, to 63 cells and the \x10 mark, so 63 bytes is
  // the longest shown whole. The label takes 15 cells, which makes 79.
  MovementLines[1] = ShortText(std::string(64, 'm'));  // exactly as wide as the column
  MovementLines[2] = "go north";
  for (int line = 3; line <= 8; ++line) MovementLines[line] = ShortText(Numbered(line));
  MovementLines[9] = "";
  ASSERT_TRUE(Run(EditMovements, "Q"));
  ExpectScreen(Shot(0), {
                            "[1] Movements: " + std::string(63, 'm') + "\x10",
                            "[G] \"G\" Line : " + RightAligned("go north", 64),
                            "[S] \"S\" Line : " + RightAligned("line 3", 64),
                            "[A] \"A\" Line : " + RightAligned("line 4", 64),
                            "[B] \"B\" Line : " + RightAligned("line 5", 64),
                            "[C] \"C\" Line : " + RightAligned("line 6", 64),
                            "[D] \"D\" Line : " + RightAligned("line 7", 64),
                            "[E] \"E\" Line : " + RightAligned("line 8", 64),
                            "[H] \"H\" Line :",
                            "",
                            "[Q] Quit",
                            "",
                            "Your Option:",
                        });
  // The prompt is the 13th row of the list, and the list starts at row 3.
  EXPECT_EQ(Shot(0).cursorRow, 15);
  EXPECT_EQ(Shot(0).Attribute(5, 4), 0x0F);  // the quote before G
}

TEST_F(SmallEditorTest, SpellScreenShowsEachSpellByNameManaAndTimer) {
  // The value columns are 5 cells wide and cut a text that fills them: "Bless" shows as "Bles" and
  // the mark, "12345" as "1234" and the mark. The fourth spell is left empty to show that its
  // labels stay.
  const char* names[] = {"Heal", "Fireball", "Bless", "", "Armor"};
  const char* timers[] = {"300", "60", "1200", "", ""};
  const char* mana[] = {"10", "250", "5", "", "12345"};
  for (int n = 0; n < 5; ++n) {
    SpellLines[1 + n] = names[n];
    SpellLines[6 + n] = timers[n];
    SpellLines[11 + n] = mana[n];
  }
  ASSERT_TRUE(Run(EditTimedSpells, "Q"));
  ExpectScreen(Shot(0), {
                            "[1] Spell 1:  Heal  [A] Mana :    10  [T] Timer:   300",
                            "[2] Spell 2: Fire\x10  [B] Mana :   250  [U] Timer:    60",
                            "[3] Spell 3: Bles\x10  [C] Mana :     5  [V] Timer:  1200",
                            "[4] Spell 4:        [D] Mana :        [W] Timer:",
                            "[5] Spell 5: Armo\x10  [E] Mana : 1234\x10  [X] Timer:",
                            "",
                            "[Q] Quit",
                            "",
                            "Your Option:",
                        });
  EXPECT_EQ(Shot(0).cursorRow, 11);
  // A name is cut for the screen only.
  EXPECT_EQ(SpellLines[2].String(), "Fireball");
}

TEST_F(SmallEditorTest, PvpScreenHasTwoRowsOf79Cells) {
  PvpLines[1] = "Vorn, Kess";
  // The column has 66 cells after a label of 13, so 70 bytes are cut to 65 and the mark.
  PvpLines[2] = ShortText(std::string(70, 'b'));
  ASSERT_TRUE(Run(EditPvpInformation, "Q"));
  ExpectScreen(Shot(0), {
                            "[1] Players: " + RightAligned("Vorn, Kess", 66),
                            "[2] Mobiles: " + std::string(65, 'b') + "\x10",
                            "",
                            "[Q] Quit",
                            "",
                            "Your Option:",
                        });
  EXPECT_EQ(Shot(0).cursorRow, 8);
  // The prompt text is 12 cells long; one blank follows, and the cursor waits in column 14.
  EXPECT_EQ(Shot(0).cursorColumn, 14);
}

}  // namespace
