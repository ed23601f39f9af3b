// SPDX-License-Identifier: MIT
#pragma once
// What one run of the pty benchmark measures, and where things are.
#include <string>

struct BenchOptions {
  std::string kytcfg;    // the binary under test
  std::string examples;  // the sample files, copied before every run
  std::string scratch;   // the benchmark's own folder for the copies
  std::string dialog;    // empty when dialog is not installed
  int idleSeconds = 180;
  int keys = 200;  // keys for key-to-screen, each answered by a new screen
  int noopKeys = 20;
  int startups = 20;
  int saves = 20;
  int quietMs = 30;  // a gap this long ends a frame
};

// A fresh copy of the samples in scratch/name; returns its path.
std::string FreshCopy(const BenchOptions& options, const std::string& name);
