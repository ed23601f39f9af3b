// SPDX-License-Identifier: MIT
// kytcfg on the pseudo-terminal, one session per round: the first screen
// and the sample walk, keys that change nothing, new screens, small
// changes, echoed characters, memory and the save at the quit key.
#include <sys/wait.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bench/kytcfg_steps.h"
#include "bench/phases.h"
#include "bench/proc_counters.h"
#include "bench/sample_set.h"

namespace {

constexpr int NoopLimitMs = 500;
// After the verdict, long enough for kytcfg to be in its three-second wait.
constexpr int VerdictSettleMs = 200;

bool MatchesModel(const EmulatedScreen& s, const CellGrid& model) {
  for (int row = 1; row <= EmulatedRows; ++row) {
    if (EmulatedRow(s, row) != ModelRowText(model, row)) return false;
  }
  return true;
}

// Every key of the walk but the last (which quits) must bring the screen
// the model shows for it.
bool WalkSampleSet(const BenchOptions& o, const WalkScreens& walk, PtyProcess& p, KytcfgRound& r,
                   std::string& whyNot) {
  for (size_t k = 0; k + 1 < SampleWalk.size(); ++k) {
    const CellGrid& next = walk.shots[k + 1];
    Burst burst;
    int64_t typed = 0;
    auto reached = [&next](const EmulatedScreen& s) { return MatchesModel(s, next); };
    if (!Step(p, o, std::string(1, SampleWalk[k]), reached,
              "the model's screen after key " + std::to_string(k + 1) + " of the walk", burst,
              typed, whyNot)) {
      return false;
    }
    r.transitionBytes.push_back(static_cast<double>(burst.bytes));
  }
  return true;
}

void MeasureNoopKeys(const BenchOptions& o, PtyProcess& p, KytcfgRound& r, Figures& f) {
  for (int i = 0; i < o.noopKeys; ++i) {
    TypeKey(p, "8");
    r.noopBytes.values.push_back(static_cast<double>(ReadFrame(p, o.quietMs, NoopLimitMs).bytes));
  }
  if (!AtMainMenu(p.screen)) f.warnings.push_back("after the no-op keys the menu was gone");
}

// In the main configuration: "a" opens the field editor on rows 21 to 24,
// Enter with nothing typed keeps the value and closes it again.
bool MeasureSmallChanges(const BenchOptions& o, PtyProcess& p, KytcfgRound& r,
                         std::string& whyNot) {
  Burst burst;
  int64_t typed = 0;
  auto closed = [](const EmulatedScreen& s) { return AtMainConfiguration(s) && !AskingNewLine(s); };
  for (int i = 0; i < 2 * o.keys; ++i) {
    const bool open = i % 2 == 0;
    if (!Step(p, o, open ? "a" : "\r", open ? ScreenTest(AskingNewLine) : ScreenTest(closed),
              open ? "the New Line prompt" : "the main configuration", burst, typed, whyNot)) {
      return false;
    }
    r.smallChangeMs.values.push_back(Ms(burst.lastByteNs - typed));
  }
  return true;
}

// Characters typed at the New Line prompt, each echoed; Enter keeps them.
bool MeasureEcho(const BenchOptions& o, PtyProcess& p, KytcfgRound& r, std::string& value,
                 std::string& whyNot) {
  Burst burst;
  int64_t typed = 0;
  if (!Step(p, o, "a", AskingNewLine, "the New Line prompt", burst, typed, whyNot)) return false;
  value.clear();
  for (int i = 0; i < o.echoKeys; ++i) {
    value += static_cast<char>('k' + i % 8);
    const std::string shown = value;
    auto echoed = [shown](const EmulatedScreen& s) { return ScreenShows(s, shown); };
    if (!Step(p, o, value.substr(value.size() - 1), echoed, "the echo of " + value, burst, typed,
              whyNot)) {
      return false;
    }
    r.echoBytes.values.push_back(static_cast<double>(burst.bytes));
  }
  const std::string shown = value;
  auto changed = [shown](const EmulatedScreen& s) {
    return AtMainConfiguration(s) && !AskingNewLine(s) && ScreenShows(s, shown);
  };
  return Step(p, o, "\r", changed, "the changed field", burst, typed, whyNot);
}

std::string FirstLineOf(const std::string& folder, std::string_view name) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::string upper = entry.path().filename().string();
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper != name) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  return "";
}

// From the menu with a change made: the quit key to the end of the
// process, the five files written and flushed.
bool SaveAtQuit(const std::string& folder, const std::string& value, PtyProcess& p, KytcfgRound& r,
                Figures& f, std::string& whyNot) {
  const int64_t typed = NowNs();
  TypeKey(p, "0");
  if (!WaitForEnd(p, FrameLimitMs)) {
    whyNot = "kytcfg did not end within 5 s of the quit key";
    return false;
  }
  r.saveMs = Ms(p.endNs - typed);
  if (!WIFEXITED(p.exitStatus) || WEXITSTATUS(p.exitStatus) != 0) {
    f.warnings.push_back("a save ended with status " + std::to_string(p.exitStatus));
  }
  const std::string config = SampleConfiguration();
  if (FirstLineOf(folder, config) != value) {
    f.warnings.push_back("a save did not write \"" + value + "\" to " + config);
  }
  return true;
}

}  // namespace

void MeasureKytcfgRound(const BenchOptions& o, const WalkScreens& walk, KytcfgRound& r,
                        Figures& f) {
  PtyProcess p;
  std::string whyNot;
  std::string value;
  uint64_t firstBytes = 0;
  const std::string folder = FreshCopy(o, "kytcfg");
  Burst burst;
  int64_t typed = 0;
  bool ok = StartKytcfgIn(o, folder, p, r.startupMs, firstBytes, whyNot);
  if (ok) r.startupCpuUs = ProcessorUs(p.pid);
  if (ok && !MatchesModel(p.screen, walk.shots[0])) {
    f.warnings.push_back("the start-up screen differs from the screen model");
  }
  r.transitionBytes.push_back(static_cast<double>(firstBytes));
  ok = ok && WalkSampleSet(o, walk, p, r, whyNot);
  if (ok) MeasureNoopKeys(o, p, r, f);
  ok = ok && NewScreensAtMenu(o, p, r.menuKeyMs, &r.newScreenMs, r.cpuUsPerScreen, whyNot) &&
       Step(p, o, "1", AtMainConfiguration, "the main configuration", burst, typed, whyNot) &&
       MeasureSmallChanges(o, p, r, whyNot) && MeasureEcho(o, p, r, value, whyNot) &&
       Step(p, o, "q", AtMainMenu, "the main menu", burst, typed, whyNot);
  if (ok) {
    r.peakResidentKb = ReadProcessCounters(p.pid).peakResidentKb;
    ok = SaveAtQuit(folder, value, p, r, f, whyNot);
  }
  if (!ok) f.warnings.push_back("kytcfg round: " + whyNot);
  r.measured = ok;
  StopProcess(p);
}

void MeasureBigFileStartup(const BenchOptions& o, const std::string& bigFolder, KytcfgRound& r,
                           Figures& f) {
  PtyProcess p;
  std::string whyNot;
  uint64_t bytes = 0;
  if (StartKytcfgIn(o, bigFolder, p, r.bigFileStartupMs, bytes, whyNot) &&
      EnterMainMenu(o, p, whyNot)) {
    QuitFromMenu(p);
  } else {
    f.warnings.push_back("the start-up with a 100 MB movement file: " + whyNot);
  }
  StopProcess(p);
}

// The counters while kytcfg waits at the menu, read every second. The
// count stops at the verdict: the first bytes it writes while idle are
// "Time expired!" at its own idle limit, and the counters are read once
// more while it waits its three seconds before the end, so the wake-up that
// brought the verdict is in the count and the end is not.
void MeasureIdle(const BenchOptions& o, Figures& f) {
  PtyProcess p;
  std::string whyNot;
  double startup = 0;
  uint64_t bytes = 0;
  if (!StartKytcfgIn(o, FreshCopy(o, "idle"), p, startup, bytes, whyNot) ||
      !EnterMainMenu(o, p, whyNot)) {
    f.warnings.push_back("idle: " + whyNot);
    StopProcess(p);
    return;
  }
  const ProcessCounters before = ReadProcessCounters(p.pid);
  ProcessCounters last = before;
  const int64_t from = NowNs();
  int64_t to = 0;
  for (int second = 0; second < o.idleSeconds && p.endNs == 0 && to == 0; ++second) {
    const uint64_t got = DrainFor(p, 1000);
    if (got > 0) {
      to = p.lastByteNs;
      f.idle.bytesWritten += got + DrainFor(p, VerdictSettleMs);
    }
    const ProcessCounters now = ReadProcessCounters(p.pid);
    if (now.valid && p.endNs == 0) last = now;
  }
  f.idle.endedByItself = to != 0;
  if (to == 0) to = NowNs();
  if (!before.valid || !last.valid) {
    f.warnings.push_back("idle: the counters of kytcfg could not be read");
  } else {
    f.idle.measured = true;
    f.idle.seconds = static_cast<double>(to - from) / 1e9;
    f.idle.wakeups = last.contextSwitches - before.contextSwitches;
    if (before.runtimeNs >= 0 && last.runtimeNs >= 0) {
      f.idle.runtimeMs = static_cast<double>(last.runtimeNs - before.runtimeNs) / 1e6;
    }
  }
  if (f.idle.endedByItself && !ScreenShows(p.screen, "Time expired!")) {
    f.warnings.push_back("idle: kytcfg wrote while idle, but not \"Time expired!\"");
  }
  if (!f.idle.endedByItself) {
    QuitFromMenu(p);
    return;
  }
  WaitForEnd(p, FrameLimitMs);
  StopProcess(p);
}
