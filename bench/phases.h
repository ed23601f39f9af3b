// SPDX-License-Identifier: MIT
#pragma once
// The measured phases of the pty benchmark.
#include <string>

#include "bench/bench_figures.h"
#include "bench/bench_options.h"
#include "bench/model_screens.h"

// The screens kytcfg shows on the way the benchmark goes, from the screen
// model: the start-up screen, the main menu and the main configuration.
struct ExpectedScreens {
  CellGrid startup;
  CellGrid menu;
  CellGrid editor;
};

// One start-up each, added to figures; false with the reason on failure.
bool KytcfgStartupOnce(const BenchOptions& options, Figures& figures, std::string& whyNot);
bool DialogStartupOnce(const BenchOptions& options, Figures& figures, std::string& whyNot);

void MeasureKytcfgSession(const BenchOptions& options, const ExpectedScreens& expected,
                          Figures& figures);
void MeasureSaves(const BenchOptions& options, Figures& figures);
void MeasureDialogSession(const BenchOptions& options, Figures& figures);
