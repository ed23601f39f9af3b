// SPDX-License-Identifier: MIT
#pragma once
// The measured phases of the pty benchmark: each program once per round.
#include <string>

#include "bench/bench_figures.h"
#include "bench/bench_options.h"

void MeasureKytcfgRound(const BenchOptions& options, const WalkScreens& walk, KytcfgRound& round,
                        Figures& figures);
// The start-up with a 100 MB single-line movement file, in bigFolder.
void MeasureBigFileStartup(const BenchOptions& options, const std::string& bigFolder,
                           KytcfgRound& round, Figures& figures);
void MeasureIdle(const BenchOptions& options, Figures& figures);

// Records one kytcfg session and makes the floor program from its bytes.
bool MakeFloor(const BenchOptions& options, std::string& program, std::string& whyNot);
void MeasureFloorRound(const BenchOptions& options, const std::string& program, FloorRound& round,
                       Figures& figures);

void MeasureDialogRound(const BenchOptions& options, PeerRound& round, Figures& figures);
void MeasureWhiptailRound(const BenchOptions& options, PeerRound& round, Figures& figures);
void MeasureNanoRound(const BenchOptions& options, PeerRound& round, Figures& figures);
