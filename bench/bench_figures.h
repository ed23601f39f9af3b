// SPDX-License-Identifier: MIT
#pragma once
// The figures of one benchmark run: every program once per round, and the
// table they are printed in (medians of per-round ratios).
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

// kytcfg in one round.
struct KytcfgRound {
  bool measured = false;
  double startupMs = -1;
  double startupCpuUs = -1;      // on a processor from the exec to the first screen
  double bigFileStartupMs = -1;  // with a 100 MB single-line movement file
  // Bytes of each transition of the sample walk; the first is the first screen.
  std::vector<double> transitionBytes;
  Series newScreenMs;          // "1": the menu to the main configuration
  Series menuKeyMs;            // "1" and "q" at the menu, both new screens
  Series smallChangeMs;        // "a" and Enter: the field editor opened and closed
  Series echoBytes;            // one typed character at the New Line prompt
  Series noopBytes;            // a key that changes nothing
  double cpuUsPerScreen = -1;  // from /proc/PID/schedstat over "1" and "q"
  int64_t peakResidentKb = 0;
  double saveMs = -1;  // the quit key to the end, all five files flushed
};

// A peer program in one round; what it does is said in the report.
struct PeerRound {
  bool measured = false;
  double startupMs = -1;
  Series highlightMs;  // dialog: Down and Up in a menu
  Series highlightBytes;
  Series newWidgetMs;  // dialog: Enter opens the next widget (--and-widget)
  Series noopBytes;
  int64_t peakResidentKb = 0;
};

// The floor program (bench/floor_program.h) in one round: the start-up,
// then "1" and "q" in turn at the menu, as kytcfg was measured.
struct FloorRound {
  bool measured = false;
  double startupMs = -1;
  double startupCpuUs = -1;
  Series menuKeyMs;
  double cpuUsPerScreen = -1;
};

struct Round {
  KytcfgRound kytcfg;
  FloorRound floor;
  PeerRound dialog;
  PeerRound whiptail;
  PeerRound nano;
  std::string order;  // the programs in the order they ran
};

struct IdleFigures {
  bool measured = false;
  double seconds = 0;
  bool endedByItself = false;  // its idle limit came within the phase
  int64_t wakeups = 0;         // context switches over every thread
  double runtimeMs = -1;
  uint64_t bytesWritten = 0;
};

struct Figures {
  std::vector<Round> rounds;
  std::vector<double> tightBytes;  // the estimate of each transition
  std::string walkKeys;            // printable, one per transition
  IdleFigures idle;
  std::string dialogWhyNot, whiptailWhyNot, nanoWhyNot, floorWhyNot;  // empty when measured
  std::vector<std::string> warnings;
};

void PrintTable(const Figures& figures);
void PrintDetails(const Figures& figures);
