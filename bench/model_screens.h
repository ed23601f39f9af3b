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

// Runs the Configurator in folder on the scripted keys and returns the
// screen as it stood at every key read (shot k waited for key k). The
// folder's files are read, never written, as long as the keys change nothing.
bool ScreensAtKeys(const std::string& folder, std::string_view keys, std::vector<CellGrid>& shots,
                   std::string& whyNot);

// Bytes of a full repaint: per row a cursor address, per cell the complete
// SGR colour sequence of its attribute (reset, foreground, background and
// blink, as a terminal of 16 colours takes them) and the UTF-8 bytes of its
// code page 437 glyph.
size_t FullRepaintBytes(const CellGrid& cells);

// A row (1-based) as the terminal should show it, in UTF-8.
std::string ModelRowText(const CellGrid& cells, int row);
