// SPDX-License-Identifier: MIT
// kytcfg on the pseudo-terminal: start-up, keys, idle and memory.
#include <cstdio>

#include "bench/kytcfg_steps.h"
#include "bench/phases.h"
#include "bench/proc_counters.h"

namespace {

constexpr int NoopLimitMs = 500;

// Notes the first row where the terminal differs from the screen model.
void CompareWithModel(const EmulatedScreen& s, const CellGrid& model, const std::string& name,
                      Figures& f) {
  for (int row = 1; row <= EmulatedRows; ++row) {
    if (EmulatedRow(s, row) != ModelRowText(model, row)) {
      f.warnings.push_back("the terminal's " + name + " differs from the screen model at row " +
                           std::to_string(row) + ":\n    terminal |" + EmulatedRow(s, row) +
                           "|\n    model    |" + ModelRowText(model, row) + "|");
      return;
    }
  }
}

void MeasureNoopKeys(const BenchOptions& o, PtyProcess& p, Figures& f) {
  for (int i = 0; i < o.noopKeys; ++i) {
    TypeBytes(p, "8");
    Burst burst = ReadFrame(p, o.quietMs, NoopLimitMs);
    f.kytcfg.noopKeyBytes.values.push_back(static_cast<double>(burst.bytes));
  }
  if (!AtMainMenu(p.screen)) f.warnings.push_back("after the no-op keys the menu was gone");
}

bool MeasureScreenChanges(const BenchOptions& o, const ExpectedScreens& expected, PtyProcess& p,
                          Figures& f, std::string& whyNot) {
  f.kytcfg.keyDescription = "\"1\" and \"q\" in turn";
  double pairBytes = 0;
  for (int i = 0; i < o.keys; ++i) {
    const bool toEditor = i % 2 == 0;
    Burst burst;
    int64_t typed = 0;
    if (!Step(p, o, toEditor ? "1" : "q", toEditor ? AtMainConfiguration : AtMainMenu,
              toEditor ? "the main configuration" : "the main menu", burst, typed, whyNot)) {
      return false;
    }
    f.kytcfg.keyMs.values.push_back(Ms(burst.lastByteNs - typed));
    f.kytcfg.changeKeyBytes.values.push_back(static_cast<double>(burst.bytes));
    pairBytes += static_cast<double>(burst.bytes);
    if (i == 0) CompareWithModel(p.screen, expected.editor, "main configuration", f);
    if (i == 1) CompareWithModel(p.screen, expected.menu, "main menu", f);
    if (!toEditor) {
      f.kytcfg.screenChangeBytes.values.push_back(pairBytes);
      pairBytes = 0;
    }
  }
  return true;
}

// In the main configuration: "a" opens the field editor on rows 21 to 24,
// Enter with nothing typed keeps the value and closes it again. A change of
// a few rows, like a highlight that moves in a menu.
bool MeasureSmallChanges(const BenchOptions& o, PtyProcess& p, Figures& f, std::string& whyNot) {
  Burst burst;
  int64_t typed = 0;
  auto closed = [](const EmulatedScreen& s) { return AtMainConfiguration(s) && !AskingNewLine(s); };
  if (!Step(p, o, "1", AtMainConfiguration, "the main configuration", burst, typed, whyNot)) {
    return false;
  }
  for (int i = 0; i < o.keys; ++i) {
    const bool open = i % 2 == 0;
    if (!Step(p, o, open ? "a" : "\r", open ? ScreenTest(AskingNewLine) : ScreenTest(closed),
              open ? "the New Line prompt" : "the main configuration", burst, typed, whyNot)) {
      return false;
    }
    f.kytcfg.smallKeyMs.values.push_back(Ms(burst.lastByteNs - typed));
    f.kytcfg.smallKeyBytes.values.push_back(static_cast<double>(burst.bytes));
  }
  return Step(p, o, "q", AtMainMenu, "the main menu", burst, typed, whyNot);
}

void MeasureIdle(const BenchOptions& o, PtyProcess& p, Figures& f) {
  const ProcessCounters before = ReadProcessCounters(p.pid);
  const int64_t from = NowNs();
  f.idle.bytesWritten = DrainFor(p, static_cast<int64_t>(o.idleSeconds) * 1000);
  const int64_t to = NowNs();
  const ProcessCounters after = ReadProcessCounters(p.pid);
  if (!before.valid || !after.valid || p.endNs != 0) {
    f.warnings.push_back("kytcfg ended during the idle phase");
    return;
  }
  const double seconds = static_cast<double>(to - from) / 1e9;
  f.idle.measured = true;
  f.idle.seconds = seconds;
  f.idle.cpuPercent = static_cast<double>(after.cpuTicks - before.cpuTicks) /
                      static_cast<double>(ClockTicksPerSecond()) / seconds * 100;
  if (before.runtimeNs >= 0 && after.runtimeNs >= 0) {
    f.idle.runtimePercent =
        static_cast<double>(after.runtimeNs - before.runtimeNs) / 1e9 / seconds * 100;
  }
  f.idle.contextSwitches = after.contextSwitches - before.contextSwitches;
  f.idle.wakeupsPerMinute = static_cast<double>(f.idle.contextSwitches) / (seconds / 60);
}

}  // namespace

bool KytcfgStartupOnce(const BenchOptions& o, Figures& f, std::string& whyNot) {
  PtyProcess p;
  double startup = 0;
  bool ok = StartKytcfg(o, "startup", p, startup, whyNot);
  if (ok) {
    f.kytcfg.startupMs.values.push_back(startup);
    if (EnterMainMenu(o, p, whyNot)) QuitFromMenu(p);
  }
  StopProcess(p);
  return ok;
}

void MeasureKytcfgSession(const BenchOptions& o, const ExpectedScreens& expected, Figures& f) {
  PtyProcess p;
  double startup = 0;
  std::string whyNot;
  bool ok = StartKytcfg(o, "session", p, startup, whyNot);
  if (ok) CompareWithModel(p.screen, expected.startup, "start-up screen", f);
  ok = ok && EnterMainMenu(o, p, whyNot);
  if (ok) {
    CompareWithModel(p.screen, expected.menu, "main menu", f);
    MeasureNoopKeys(o, p, f);
    ok = MeasureScreenChanges(o, expected, p, f, whyNot) && MeasureSmallChanges(o, p, f, whyNot);
  }
  if (ok) {
    std::printf("  idle at the main menu for %d s...\n", o.idleSeconds);
    std::fflush(stdout);
    MeasureIdle(o, p, f);
    f.kytcfg.peakResidentKb = ReadProcessCounters(p.pid).peakResidentKb;
    QuitFromMenu(p);
  }
  if (!ok) f.warnings.push_back("kytcfg session: " + whyNot);
  f.kytcfg.measured = ok;
  if (!ok) f.kytcfg.whyNot = whyNot;
  StopProcess(p);
}
