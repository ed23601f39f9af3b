// SPDX-License-Identifier: MIT
#pragma once
// What one run of the pty benchmark measures, and where things are.
#include <string>

#include "bench/model_screens.h"

struct BenchOptions {
  std::string kytcfg;    // the binary under test
  std::string examples;  // the sample files, copied before every run
  std::string scratch;   // the benchmark's own folder for the copies
  std::string dialog;    // each peer empty when it is not installed
  std::string whiptail;
  std::string nano;
  std::string compiler;       // of C, for the floor program
  bool peersLeftOut = false;  // --no-peers: the peers are not measured even if installed
  int rounds = 15;
  int idleSeconds = 600;
  int keys = 20;  // per round and kind of key
  int noopKeys = 5;
  int echoKeys = 10;
  int quietMs = 30;  // a gap this long ends a frame
  unsigned seed = 0;
};

// The screens of the sample walk from the screen model, and their cursors.
struct WalkScreens {
  std::vector<CellGrid> shots;  // shot k waited for key k of the walk
  std::vector<ModelCursor> cursors;
  // The start-up screen before the files are read, which comes first.
  bool havePreparing = false;
  CellGrid preparing;
  ModelCursor preparingCursor;
};

// A fresh copy of the samples in scratch/name; returns its path.
std::string FreshCopy(const BenchOptions& options, const std::string& name);
