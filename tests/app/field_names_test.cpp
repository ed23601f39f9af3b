// SPDX-License-Identifier: MIT
// The names of the script files' lines: made from the editors' own labels,
// each line with its FILE.N, every name unique, the password secret.
#include "app/field_names.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "app/editor_tables.h"
#include "tests/support/test_machine.h"

namespace {

struct LabelCase {
  const char* name;
  const char* label;
  const char* expected;
};

class LabelNames : public testing::TestWithParam<LabelCase> {};

// A run of other characters becomes one dash between two kept parts and nothing at either end. In
// "Dial Number(s): " the space and the opening bracket each give a dash, and the closing "): " is
// dropped, which leaves dial-number-s.
TEST_P(LabelNames, LowerCaseWithOneDashPerRunOfOtherCharacters) {
  EXPECT_EQ(NameOfLabel(GetParam().label), GetParam().expected);
}

// The byte \x82 and the space after it form one run, so "Caf\x82 au lait" gets a single dash
// there. A label without letters or digits gives an empty name, not a dash.
INSTANTIATE_TEST_SUITE_P(
    Labels, LabelNames,
    testing::Values(LabelCase{"plain", "Handle: ", "handle"},
                    LabelCase{"two words", "Full Name: ", "full-name"},
                    LabelCase{"brackets inside", "Dial Number(s): ", "dial-number-s"},
                    LabelCase{"a sign at the end", "Rest %: ", "rest"},
                    LabelCase{"a question mark", "Disable Stealth?: ", "disable-stealth"},
                    LabelCase{"a dash kept as one", "Post-KYT Script: ", "post-kyt-script"},
                    LabelCase{"quotes in front", "\"G\" Line : ", "g-line"},
                    LabelCase{"a digit", "Spell 1: ", "spell-1"},
                    LabelCase{"spaces before the colon", "Mana : ", "mana"},
                    LabelCase{"already a name", "auto-train-moves", "auto-train-moves"},
                    LabelCase{"nothing of a name", " %?: ", ""},
                    LabelCase{"bytes of the PC set", "Caf\x82 au lait", "caf-au-lait"},
                    LabelCase{"empty", "", ""}),
    CaseName());

struct KnownName {
  const char* name;
  ScriptFileId file;
  int line;
  bool secret;
};

// The names the manual page and scripts rely on.
const KnownName KnownNames[] = {
    {"config.1", ScriptFileId::Config, 1, false},
    {"config.full-name", ScriptFileId::Config, 1, false},
    {"config.movement-file", ScriptFileId::Config, 2, false},
    {"config.dial-number-s", ScriptFileId::Config, 3, false},
    {"config.handle", ScriptFileId::Config, 5, false},
    {"config.5", ScriptFileId::Config, 5, false},
    {"config.password", ScriptFileId::Config, 6, true},
    {"config.6", ScriptFileId::Config, 6, true},
    {"config.rest", ScriptFileId::Config, 7, false},
    {"config.1.hit-string", ScriptFileId::Config, 13, false},
    {"config.1.miss-string", ScriptFileId::Config, 14, false},
    {"config.2.hit-string", ScriptFileId::Config, 16, false},
    {"config.2.miss-string", ScriptFileId::Config, 17, false},
    {"config.post-kyt-script", ScriptFileId::Config, 23, false},
    {"config.auto-train-moves", ScriptFileId::Config, 27, false},
    {"config.lap-time-goal", ScriptFileId::Config, 28, false},
    {"config.28", ScriptFileId::Config, 28, false},
    {"movement.movements", ScriptFileId::Movements, 1, false},
    {"movement.g-line", ScriptFileId::Movements, 2, false},
    {"movement.h-line", ScriptFileId::Movements, 9, false},
    {"movement.9", ScriptFileId::Movements, 9, false},
    {"spells.spell-1", ScriptFileId::Spells, 1, false},
    {"spells.spell-5", ScriptFileId::Spells, 5, false},
    {"spells.1.timer", ScriptFileId::Spells, 6, false},
    {"spells.5.timer", ScriptFileId::Spells, 10, false},
    {"spells.1.mana", ScriptFileId::Spells, 11, false},
    {"spells.5.mana", ScriptFileId::Spells, 15, false},
    {"pvp.players", ScriptFileId::Pvp, 1, false},
    {"pvp.mobiles", ScriptFileId::Pvp, 2, false},
    {"relog.1.when", ScriptFileId::Relog, 1, false},
    {"relog.1.put", ScriptFileId::Relog, 2, false},
    {"relog.3.when", ScriptFileId::Relog, 5, false},
    {"relog.25.put", ScriptFileId::Relog, 50, false},
    {"relog.50", ScriptFileId::Relog, 50, false},
};

TEST(LineNames, KnownNamesStandForTheirLines) {
  for (const KnownName& known : KnownNames) {
    SCOPED_TRACE(known.name);
    const NamedLine* named = FindLineName(known.name);
    // Stops the test at a missing name, since the checks below read through the pointer.
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->file, known.file);
    EXPECT_EQ(named->line, known.line);
    EXPECT_EQ(named->secret, known.secret);
  }
}

// A lookup needs the exact spelling: capitals, a trailing space or a bare prefix find nothing. A
// repeated label without its number is not resolved to the first match, and numbers just outside
// the range, such as config.29 and relog.26.when, are unknown.
TEST(LineNames, NoOtherNameIsFound) {
  for (const char* name :
       {"config.0", "config.29", "config.Handle", "CONFIG.5", "config.handle ", "config.hit-string",
        "config.3.hit-string", "relog.26.when", "relog.0.put", "relog.when", "spells.mana",
        "spells.6.mana", "movement.0", "movements.1", "kyt.cfg.5", "handle", "config.", ""}) {
    EXPECT_EQ(FindLineName(name), nullptr) << name;
  }
}

TEST(LineNames, EveryNameIsUniqueAndWrittenInTheSameAlphabet) {
  std::set<std::string> seen;
  // A prefix, an optional number and a last part. config.5 skips the optional group and takes 5 as
  // its last part, while relog.25.put uses all three. Double dashes and dashes at either end do
  // not match.
  const std::regex shape("[a-z]+(\\.[0-9]+)?\\.[a-z0-9]+(-[a-z0-9]+)*");
  for (const NamedLine& named : LineNames()) {
    // The set's insert reports false for a name already present. The loop goes on, so one run
    // lists all duplicates.
    EXPECT_TRUE(seen.insert(named.name).second) << "twice: " << named.name;
    EXPECT_TRUE(std::regex_match(named.name, shape)) << named.name;
  }
}

TEST(LineNames, EveryLineHasItsNumberedNameFirstThenItsField) {
  // Built in the order of EditorTables with lines counted from 1, so the final comparison checks
  // the order of the files as well as missing or extra lines.
  std::vector<std::string> expected;
  for (const EditorTable& table : EditorTables) {
    const ScriptFile& file = FileOf(table.file);
    for (int line = 1; line <= file.count; ++line) {
      expected.push_back(std::string(FileNamePrefix(file.id)) + "." + std::to_string(line));
    }
  }
  std::vector<std::string> numbered;
  // Stays null until the first name has been passed, so a list that opens with a field name fails.
  const NamedLine* previous = nullptr;
  for (const NamedLine& named : LineNames()) {
    if (!named.isField) {
      numbered.push_back(named.name);
    } else {
      // A field's name follows the numbered name of its own line.
      ASSERT_NE(previous, nullptr) << named.name;
      EXPECT_EQ(previous->file, named.file) << named.name;
      EXPECT_EQ(previous->line, named.line) << named.name;
    }
    // Set after both kinds of name, so a field is compared with its direct neighbor in the list.
    previous = &named;
  }
  EXPECT_EQ(numbered, expected);
}

// The names come from the tables the screens draw: each field of each
// table (the relog fields once per item) has one name, ending in its label.
TEST(LineNames, EachFieldOfTheEditorsTablesHasTheNameOfItsLabel) {
  // Keyed by file and line, so a line has room for one field name; a second would replace the
  // first.
  std::map<std::pair<ScriptFileId, int>, std::string> fieldNames;
  for (const NamedLine& named : LineNames()) {
    if (named.isField) fieldNames[{named.file, named.line}] = named.name;
  }
  size_t fields = 0;
  for (const EditorTable& table : EditorTables) {
    // The relog table describes the fields of a single item, which repeat for all items; the other
    // tables are walked once.
    int items = table.file == ScriptFileId::Relog ? RelogItemCount : 1;
    for (int item = 1; item <= items; ++item) {
      for (const ScreenField& field : table.fields) {
        int line = field.line + RelogLinesPerItem * (item - 1);
        // A line without a field name gets an empty entry here, and the length check below then
        // fails for any label that yields a name.
        std::string name = fieldNames[{table.file, line}];
        std::string label = NameOfLabel(field.labelText);
        SCOPED_TRACE(name);
        // Must stop the test, because the subtraction below would wrap around for a name shorter
        // than its label.
        ASSERT_GE(name.size(), label.size());
        EXPECT_EQ(name.substr(name.size() - label.size()), label);
        // Searching backward from position 0 can match there alone, so this asks whether the name
        // starts with the prefix.
        EXPECT_EQ(name.rfind(std::string(FileNamePrefix(table.file)) + ".", 0), 0U);
        ++fields;
      }
    }
  }
  // The loop checks names for the fields it knows. The equal count also rules out field names on
  // lines that no table describes.
  EXPECT_EQ(fieldNames.size(), fields);
}

TEST(LineNames, OnlyThePasswordIsSecret) {
  std::set<std::string> secret;
  for (const NamedLine& named : LineNames()) {
    if (named.secret) secret.insert(named.name);
  }
  // Compares the whole set, so a secret name too many fails just like a missing one.
  EXPECT_EQ(secret, (std::set<std::string>{"config.6", "config.password"}));
}

TEST(LineNames, AChangeIsShownUnderItsFieldsName) {
  EXPECT_EQ(ShownNameOf(ScriptFileId::Config, 5).name, "config.handle");
  EXPECT_EQ(ShownNameOf(ScriptFileId::Spells, 11).name, "spells.1.mana");
  EXPECT_EQ(ShownNameOf(ScriptFileId::Relog, 49).name, "relog.25.when");
}

}  // namespace
