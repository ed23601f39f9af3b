// SPDX-License-Identifier: MIT
#pragma once
// The main program: start-up screen, loading, the main menu, the exit.

extern bool SaveOnExit;

void MainMenu();
// Start-up, MainMenu and the exit; ends the program through EndProgram.
void RunConfigurator();
