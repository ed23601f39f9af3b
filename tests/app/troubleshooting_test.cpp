// SPDX-License-Identifier: MIT
// The troubleshooting screen: 20 problem and solution pairs either side of
// one unbroken line, and a pause that only Enter ends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/editors.h"
#include "console/line_input.h"
#include "console/pipe_output.h"
#include "tests/app/editor_harness.h"

namespace {

using namespace std::string_view_literals;

void PutSlot(int offset, const std::string& text) {
  HelpRecord[offset] = static_cast<uint8_t>(text.size());
  std::memcpy(&HelpRecord[offset + 1], text.data(), text.size());
}
void PutProblem(int k, const std::string& text) { PutSlot(4000 + (k - 1) * 40, text); }
void PutSolution(int k, const std::string& text) { PutSlot(4800 + (k - 1) * 40, text); }

class Troubleshooting : public EditorHarness {};

TEST_F(Troubleshooting, ShowsTwentyPairsAroundOneUnbrokenLine) {
  // The fixture has "Problem k" and "Solution k"; the first pairs try the
  // edges of the 38-cell columns.
  PutProblem(1, "");
  PutSolution(1, "");
  PutProblem(2, std::string(37, 'a'));
  PutSolution(2, std::string(38, 'b'));
  PutProblem(3, std::string(39, 'c'));
  PutSolution(3, "Reset the modem");
  HideCursor();  // as the main menu leaves it after reading the option
  ASSERT_TRUE(Run(TroubleshootingScreen, "\r"));
  const ScreenShot& screen = Shot(0);
  const std::string bar = " \xb3 ";
  std::vector<std::string> rows = {
      std::string(31, ' ') + "Problem" + bar + "Solution",
      std::string(38, ' ') + bar + std::string(38, ' '),
      " " + std::string(37, 'a') + bar + std::string(37, 'b') + "\x10",
      std::string(37, 'c') + "\x10" + bar + RightAligned("Reset the modem", 38),
  };
  for (int k = 4; k <= 20; ++k) {
    rows.push_back(RightAligned("Problem " + std::to_string(k), 38) + bar +
                   RightAligned("Solution " + std::to_string(k), 38));
  }
  EXPECT_EQ(screen.Trimmed(1), std::string(19, ' ') + "Kytheran #063 Configurator");
  EXPECT_EQ(screen.Trimmed(2), "");
  for (int row = 3; row <= 23; ++row) {
    const std::string& expected = rows[static_cast<size_t>(row - 3)];
    EXPECT_EQ(screen.Row(row), expected + std::string(80 - expected.size(), ' ')) << row;
    EXPECT_EQ(screen.Text(40, row, 1), "\xb3") << row;
    EXPECT_EQ(screen.Attribute(40, row), 0x09) << row;
  }
  EXPECT_EQ(screen.Trimmed(24), std::string(33, ' ') + "[Hit Enter]");
  EXPECT_FALSE(screen.cursorVisible);
}

TEST_F(Troubleshooting, OnlyEnterLeaves) {
  HideCursor();
  ASSERT_TRUE(Run(TroubleshootingScreen, "xQ0\x1b\0H \r"sv));
  EXPECT_EQ(KeysLeft(), 0);
  // No key is echoed and nothing moves while the pause waits.
  ASSERT_EQ(shots.size(), 8u);
  for (size_t k = 1; k < shots.size(); ++k) {
    for (int row = 1; row <= 25; ++row) ASSERT_EQ(shots[k].Row(row), shots[0].Row(row)) << k;
    EXPECT_FALSE(shots[k].cursorVisible);
  }
}

}  // namespace
