// SPDX-License-Identifier: MIT
#pragma once
// The same screens as the pty run, made in-process from the screen model
// with the scripted keyboard, and what sending every cell of them would cost.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_screen.h"

using CellGrid = std::array<std::array<ScreenCell, ScreenColumns>, ScreenRows>;

struct ModelCursor {
  int row = 1;  // 1-based
  int column = 1;
  bool visible = true;
};

// Runs the Configurator in folder on the scripted keys and returns the
// screen as it stood at every key read (shot k waited for key k). The
// folder's files are read, never written, as long as the keys change nothing.
// cursors, when given, receives the cursor of every shot.
bool ScreensAtKeys(const std::string& folder, std::string_view keys, std::vector<CellGrid>& shots,
                   std::string& whyNot, std::vector<ModelCursor>* cursors = nullptr);

// A row (1-based) as the terminal should show it, in UTF-8.
std::string ModelRowText(const CellGrid& cells, int row);

// The screen as it stands when the Configurator opens its first file: the
// start-up screen before the files are read ("Preparing Files..."), which
// the terminal must show before the reading begins. The keys "\r0" take the
// run on from there to its end without writing anything.
bool ScreenWhenReadingStarts(const std::string& folder, CellGrid& shot, ModelCursor& cursor,
                             std::string& whyNot);
