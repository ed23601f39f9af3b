// SPDX-License-Identifier: MIT
#pragma once
// The screen model set up as the micro-benchmarks need it: the scripted
// keyboard and clock, the start-up status line and a filled-in KYT.CFG.
#include <string>

#include "platform/text_screen.h"

using Grid = ScreenCell[ScreenRows][ScreenColumns];

void StartMachine();
// The main menu and the main configuration editor as each waits for a key.
void MakeSampleScreens(Grid& menu, Grid& editor);

// The presenter on a pseudo-terminal of 80 x 25 that stands in for standard
// input and output; a thread reads and drops what it sends.
bool StartPresenterOnPty(std::string& whyNot);
bool PresenterOnPty();
void StopPresenterOnPty();
