// kytcfg on the pseudo-terminal: start-up, keys, idle, memory and saving,
// each step waiting for the screen it must bring, so that a figure is never
// taken from a screen the program did not reach.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "bench/phases.h"
#include "bench/proc_counters.h"
#include "bench/pty_process.h"

namespace {

using ScreenTest = std::function<bool(const EmulatedScreen&)>;

constexpr int FrameLimitMs = 5000;
constexpr int NoopLimitMs = 500;

bool StartupComplete(const EmulatedScreen& s) {
  return ScreenShows(s, "Success!") && ScreenShows(s, "[Hit Enter]") &&
         ScreenShows(s, "for information and updates!");
}
bool AtMainMenu(const EmulatedScreen& s) {
  return ScreenShows(s, "Main Menu") && ScreenShows(s, "Your Option:");
}
bool AtMainConfiguration(const EmulatedScreen& s) {
  return ScreenShows(s, "Full Name:") && ScreenShows(s, "Your Option:") &&
         !ScreenShows(s, "Main Menu");
}
bool AskingNewLine(const EmulatedScreen& s) { return ScreenShows(s, "New Line"); }

double Ms(int64_t ns) { return static_cast<double>(ns) / 1e6; }

std::string ScreenText(const EmulatedScreen& s) {
  std::string text;
  for (int row = 1; row <= EmulatedRows; ++row) text += "    |" + EmulatedRow(s, row) + "|\n";
  return text;
}

// Types key and waits for the screen it brings.
bool Step(PtyProcess& p, const BenchOptions& o, const std::string& key, const ScreenTest& reached,
          const std::string& what, Burst& burst, int64_t& typedNs, std::string& whyNot) {
  typedNs = NowNs();
  TypeBytes(p, key);
  burst = ReadFrame(p, o.quietMs, FrameLimitMs, reached);
  if (burst.complete) return true;
  whyNot = what + " did not come within " + std::to_string(FrameLimitMs) + " ms; the screen:\n" +
           ScreenText(p.screen);
  return false;
}

bool StartKytcfg(const BenchOptions& o, const std::string& copyName, PtyProcess& p,
                 double& startupMs, std::string& whyNot) {
  const std::string folder = FreshCopy(o, copyName);
  if (!StartOnPty(p, {o.kytcfg}, folder, whyNot)) return false;
  Burst burst = ReadFrame(p, o.quietMs, FrameLimitMs, StartupComplete);
  if (!burst.complete) {
    whyNot = "no start-up screen within " + std::to_string(FrameLimitMs) + " ms; the screen:\n" +
             ScreenText(p.screen);
    return false;
  }
  startupMs = Ms(burst.lastByteNs - p.startNs);
  return true;
}

bool EnterMainMenu(const BenchOptions& o, PtyProcess& p, std::string& whyNot) {
  Burst burst;
  int64_t typed = 0;
  return Step(p, o, "\r", AtMainMenu, "the main menu", burst, typed, whyNot);
}

void QuitFromMenu(PtyProcess& p) {
  TypeBytes(p, "0");
  WaitForEnd(p, FrameLimitMs);
  StopProcess(p);
}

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
    f.idle.runtimePercent = static_cast<double>(after.runtimeNs - before.runtimeNs) / 1e9 /
                            seconds * 100;
  }
  f.idle.contextSwitches = after.contextSwitches - before.contextSwitches;
  f.idle.wakeupsPerMinute = static_cast<double>(f.idle.contextSwitches) / (seconds / 60);
}

std::string FirstLineOf(const std::string& folder, const std::string& upperName) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::string name = entry.path().filename().string();
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper != upperName) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  return "";
}

// One save: a change in the main configuration, back to the menu, and the
// time from the quit key to the end of the process.
bool SaveOnce(const BenchOptions& o, int run, Figures& f, std::string& whyNot) {
  PtyProcess p;
  double startup = 0;
  Burst burst;
  int64_t typed = 0;
  const std::string value = "Bench run " + std::to_string(run);
  auto changed = [&](const EmulatedScreen& s) {
    return AtMainConfiguration(s) && ScreenShows(s, value) && !AskingNewLine(s);
  };
  auto readyToSave = [](const EmulatedScreen& s) {
    return AtMainMenu(s) && ScreenShows(s, "ON EXIT");
  };
  bool ok = StartKytcfg(o, "save", p, startup, whyNot) && EnterMainMenu(o, p, whyNot) &&
            Step(p, o, "1", AtMainConfiguration, "the main configuration", burst, typed, whyNot) &&
            Step(p, o, "a", AskingNewLine, "the New Line prompt", burst, typed, whyNot) &&
            Step(p, o, value + "\r", changed, "the changed field", burst, typed, whyNot) &&
            Step(p, o, "q", readyToSave, "the menu with ON EXIT", burst, typed, whyNot);
  if (ok) {
    typed = NowNs();
    TypeBytes(p, "0");
    ok = WaitForEnd(p, FrameLimitMs);
    if (!ok) whyNot = "kytcfg did not end within 5 s of the quit key";
  }
  if (ok) {
    f.saveMs.values.push_back(Ms(p.endNs - typed));
    if (!WIFEXITED(p.exitStatus) || WEXITSTATUS(p.exitStatus) != 0) {
      f.warnings.push_back("a save run ended with status " + std::to_string(p.exitStatus));
    }
    if (FirstLineOf(o.scratch + "/save", "KYT.CFG") != value) {
      f.warnings.push_back("a save run did not write \"" + value + "\" to KYT.CFG");
    }
  }
  StopProcess(p);
  return ok;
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

void MeasureSaves(const BenchOptions& o, Figures& f) {
  for (int run = 1; run <= o.saves; ++run) {
    std::string whyNot;
    if (!SaveOnce(o, run, f, whyNot)) {
      f.warnings.push_back("save run " + std::to_string(run) + ": " + whyNot);
      return;
    }
  }
}
