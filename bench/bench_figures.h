// SPDX-License-Identifier: MIT
#pragma once
// The figures of one benchmark run, and the table they are printed in.
#include <cstdint>
#include <string>
#include <vector>

// A series of measurements of one kind (milliseconds or bytes).
struct Series {
  std::vector<double> values;
  bool Empty() const { return values.empty(); }
  double Median() const;
  double Minimum() const;
  double Maximum() const;
  double Percentile(double fraction) const;
};

struct IdleFigures {
  bool measured = false;
  double seconds = 0;
  double cpuPercent = 0;       // from /proc/PID/stat, 10 ms ticks
  double runtimePercent = -1;  // from /proc/PID/schedstat, nanoseconds; -1 if absent
  double wakeupsPerMinute = 0;
  int64_t contextSwitches = 0;
  uint64_t bytesWritten = 0;
};

struct ProgramFigures {
  bool measured = false;
  std::string whyNot;
  Series startupMs;
  Series keyMs;       // a key that brings another screen
  Series smallKeyMs;  // a key that changes a few rows (kytcfg only)
  Series smallKeyBytes;
  Series noopKeyBytes;       // a key that changes nothing
  Series changeKeyBytes;     // one key's answering frame
  Series screenChangeBytes;  // kytcfg: "1" and "q" together
  int64_t peakResidentKb = 0;
  std::string keyDescription;
};

struct Figures {
  ProgramFigures kytcfg;
  ProgramFigures dialog;
  IdleFigures idle;
  Series saveMs;
  size_t fullRepaintMenu = 0;
  size_t fullRepaintEditor = 0;
  std::vector<std::string> warnings;
};

void PrintTable(const Figures& figures);
void PrintDetails(const Figures& figures);
