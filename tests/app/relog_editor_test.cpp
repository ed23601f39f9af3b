// SPDX-License-Identifier: MIT
// The relog sequence editor: paging through the items, editing the When and
// Put lines of the item shown, the keys that leave, and the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/editor_tables.h"
#include "app/editors.h"
#include "tests/app/editor_harness.h"

namespace {

using namespace std::string_view_literals;

TEST(DecimalText, HasNoPaddingAndASignOnlyWhenNegative) {
  struct Case {
    int32_t value;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{0, "0"},
                                         {1, "1"},
                                         {25, "25"},
                                         {-7, "-7"},
                                         {INT32_MAX, "2147483647"},
                                         {INT32_MIN, "-2147483648"}}) {
    EXPECT_EQ(DecimalText(c.value).String(), c.text) << c.value;
  }
}

class RelogEditor : public EditorHarness {
 protected:
  void Start() {
    EditorHarness::Start();
    for (int line = 1; line <= RelogLineCount; ++line) RelogLines[line] = ShortText(Numbered(line));
  }
  void SetUp() override { Start(); }
  static std::string Numbered(int line) { return "relog " + std::to_string(line); }
  static std::vector<std::string> ChangedLines() {
    std::vector<std::string> changed;
    for (int line = 1; line <= RelogLineCount; ++line) {
      if (RelogLines[line].String() != Numbered(line)) {
        changed.push_back(std::to_string(line) + "=" + RelogLines[line].String());
      }
    }
    return changed;
  }
};

// The help line of the field whose key is the last of keys.
int HelpOfKey(const std::string& keys) {
  for (const ScreenField& field : RelogFields) {
    if (field.key == static_cast<uint8_t>(keys.back())) return field.help;
  }
  ADD_FAILURE() << "no field " << keys.back();
  return 0;
}

std::string ItemHeading(int item) { return "    Relog Sequence Item #" + std::to_string(item); }

TEST_F(RelogEditor, KeysOneAndTwoEditTheItemShown) {
  struct Case {
    std::string keys;  // up to the field key
    int item;
    int line;
  };
  const std::string pastTheEnd(RelogItemCount + 5, '+');
  const std::vector<Case> cases = {
      {"1", 1, 1},
      {"2", 1, 2},
      {"++1", 3, 5},
      {"++2", 3, 6},
      {"-1", 1, 1},  // no item 0
      {"--+2", 2, 4},
      {"=1", 2, 3},                                        // "=" is "+" unshifted
      {std::string("\0=1"sv), 2, 3},                       // F3's scan code is "="
      {pastTheEnd + "2", RelogItemCount, RelogLineCount},  // paging stops at the last item
      {pastTheEnd + "-1", RelogItemCount - 1, RelogLineCount - 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("keys " + c.keys);
    Start();
    ASSERT_TRUE(Run(EditRelogInformation, c.keys + "new\rQ"));
    EXPECT_EQ(KeysLeft(), 0);
    EXPECT_EQ(ChangedLines(), std::vector<std::string>{std::to_string(c.line) + "=new"});
    const ScreenShot& editing = Shot(c.keys.size());
    EXPECT_EQ(editing.Trimmed(3), ItemHeading(c.item));
    EXPECT_EQ(editing.Trimmed(21), "Old Line: " + RightAligned(Numbered(c.line), 69));
    EXPECT_EQ(editing.Trimmed(22), "Help " + std::to_string(HelpOfKey(c.keys)));
    // Back on the same item after the edit.
    EXPECT_EQ(shots.back().Trimmed(3), ItemHeading(c.item));
  }
}

TEST_F(RelogEditor, PagingAndOtherKeysChangeNothing) {
  ASSERT_TRUE(Run(EditRelogInformation, "3A \r+-=-\0;Q"sv));
  EXPECT_EQ(KeysLeft(), 0);
  EXPECT_EQ(ChangedLines(), std::vector<std::string>{});
  EXPECT_FALSE(ChangesMade);
  // After 3, A, space, Enter, and the 0 and ";" of F1, item 1 is redrawn
  // as it was.
  for (size_t k : {1u, 2u, 3u, 4u, 8u, 9u, 10u}) {
    for (int row = 1; row <= 25; ++row) ASSERT_EQ(Shot(k).Row(row), Shot(0).Row(row)) << k;
  }
  EXPECT_EQ(Shot(5).Trimmed(3), ItemHeading(2));
  EXPECT_EQ(Shot(6).Trimmed(3), ItemHeading(1));
  EXPECT_EQ(Shot(7).Trimmed(3), ItemHeading(2));
}

TEST_F(RelogEditor, ZeroQEscAndPageDownLeave) {
  for (std::string_view keys : {"0"sv, "q"sv, "Q"sv, "\x1b"sv, "\0Q"sv}) {
    SCOPED_TRACE(std::string(keys));
    Start();
    ASSERT_TRUE(Run(EditRelogInformation, std::string(keys) + "X"));
    EXPECT_EQ(KeysLeft(), 1);  // the X after the leave key
  }
}

TEST_F(RelogEditor, ScreenShowsOneItemWithBothValuesEndingInColumn79) {
  RelogLines[1] = "Enter your password";
  RelogLines[2] = ShortText(std::string(70, 'p'));  // exactly as wide as the Put column
  RelogLines[RelogLineCount - 1] = "";              // the last item
  RelogLines[RelogLineCount] = "";
  ASSERT_TRUE(Run(EditRelogInformation, std::string(RelogItemCount - 1, '+') + "Q"));
  const std::vector<std::string> first = {
      std::string(19, ' ') + "Kytheran #063 Configurator",
      "",
      ItemHeading(1),
      "[1] When: " + RightAligned("Enter your password", 69),
      "[2] Put: " + std::string(69, 'p') + "\x10",
      "",
      "[-] Scroll backward",
      "[+] Scroll forward",
      "",
      "[Q] Quit",
      "",
      "Your Option:",
  };
  for (int row = 1; row <= 25; ++row) {
    size_t i = static_cast<size_t>(row - 1);
    EXPECT_EQ(Shot(0).Trimmed(row), i < first.size() ? first[i] : "") << "row " << row;
    EXPECT_EQ(Shot(0).Text(80, row, 1), " ") << "row " << row;
  }
  EXPECT_EQ(Shot(0).cursorRow, 12);
  EXPECT_EQ(Shot(0).cursorColumn, 14);
  EXPECT_EQ(Shot(0).Attribute(26, 3), 0x0B);  // the item number
  const ScreenShot& last = shots.back();
  EXPECT_EQ(last.Trimmed(3), ItemHeading(RelogItemCount));
  EXPECT_EQ(last.Trimmed(4), "[1] When:");
  EXPECT_EQ(last.Trimmed(5), "[2] Put:");
}

}  // namespace
