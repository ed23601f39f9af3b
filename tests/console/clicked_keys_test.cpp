// SPDX-License-Identifier: MIT
// Which key a click stands for, read off the screen model: the labels the
// screens write, their rows, and cells that belong to no option.
#include "console/clicked_keys.h"

#include <gtest/gtest.h>

#include "console/pipe_output.h"
#include "platform/text_screen.h"
#include "tests/support/test_machine.h"

namespace {

PipeText Label(const char* key, const char* name) {
  return Magenta + "[" + White + ShortText(key) + Magenta + "] " + White + ShortText(name);
}

// Two fields on row 3 as the editors write them, a menu line on row 5, a
// value that holds brackets on row 7, a pause on row 9.
void DrawScreen() {
  StartTestMachine();
  MoveCursor(1, 3);
  WritePipe(Label("A", "Name: ") + LightCyan + "      Zed" + "  " + Label("B", "File: ") +
            LightCyan + "   CAVE.MOV" + NewLine + NewLine);
  WritePipe(Magenta + "(" + LightMagenta + "1" + Magenta + ") " + White + "Edit" + NewLine +
            NewLine);
  WritePipe(Label("C", "Text: ") + LightCyan + "[X] (y)" + NewLine + NewLine);
  WritePipe(ShortText("    ") + DarkGray + "[" + LightMagenta + "H" + Magenta + "it " +
            LightMagenta + "E" + Magenta + "nter" + DarkGray + "]");
}

TEST(ClickedKeys, TheKeyOfTheOptionAtACell) {
  DrawScreen();
  ASSERT_EQ(TrimmedRow(3), "[A] Name:       Zed  [B] File:    CAVE.MOV");
  struct Case {
    int column, row, key;
  };
  const Case cases[] = {
      {1, 3, 'A'},  {2, 3, 'A'},  {3, 3, 'A'},  {10, 3, 'A'}, {19, 3, 'A'},  // label to value
      {20, 3, -1},  {21, 3, -1},                                             // between the fields
      {22, 3, 'B'}, {42, 3, 'B'}, {43, 3, -1},  {80, 3, -1},                 // past the last value
      {1, 5, '1'},  {8, 5, '1'},  {9, 5, -1},                                // a menu line
      {1, 7, 'C'},  {11, 7, 'C'}, {12, 7, 'C'}, {16, 7, 'C'},                // brackets of a value
      {1, 9, -1},   {5, 9, 13},   {10, 9, 13},  {15, 9, 13},  {16, 9, -1},   // [Hit Enter]
      {1, 1, -1},   {1, 25, -1},  {0, 3, -1},   {81, 3, -1},  {1, 26, -1},   // elsewhere
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyOfClickedCell(c.column, c.row), c.key) << c.column << ", " << c.row;
  }
}

TEST(ClickedKeys, TheWheelStandsForTheLabelsThatPage) {
  DrawScreen();
  EXPECT_EQ(KeyOfWheelTurn(true), -1);
  EXPECT_EQ(KeyOfWheelTurn(false), -1);
  MoveCursor(1, 12);
  WritePipe(Label("-", "Back") + NewLine + Label("+", "Forward"));
  EXPECT_EQ(KeyOfWheelTurn(true), '+');
  EXPECT_EQ(KeyOfWheelTurn(false), '-');
}

// A bracket in any colour other than the labels' is text, not a label.
TEST(ClickedKeys, OnlyMagentaBracketsMakeALabel) {
  StartTestMachine();
  WritePipe(LightCyan + "[Q] Quit");
  EXPECT_EQ(KeyOfClickedCell(2, 1), -1);
  MoveCursor(1, 2);
  WritePipe(Magenta + "[" + White + "Q" + LightCyan + "] Quit");
  EXPECT_EQ(KeyOfClickedCell(2, 2), -1);
  MoveCursor(1, 3);
  WritePipe(Magenta + "[ ]");
  EXPECT_EQ(KeyOfClickedCell(2, 3), -1);
}

}  // namespace
