// SPDX-License-Identifier: MIT
#include "bench/kytcfg_steps.h"

#include "bench/proc_counters.h"

// Drives a program on a pseudo-terminal by typing keys and waiting until the emulated screen
// passes a test. The tests look for texts on the screen, and Step joins one key to one test, so
// its success means the wanted screen was reached. StartProgramIn stops at the start-up screen;
// EnterMainMenu has to follow before NewScreensAtMenu or QuitFromMenu, which both expect the main
// menu. Failed waits return false with a dump of the screen in whyNot.
bool StartupComplete(const EmulatedScreen& s) {
  return ScreenShows(s, "Success!") && ScreenShows(s, "[Hit Enter]") &&
         ScreenShows(s, "for information and updates!");
}
bool AtMainMenu(const EmulatedScreen& s) {
  return ScreenShows(s, "Main Menu") && ScreenShows(s, "Your Option:");
}
// The main menu shows "Your Option:" too, so the test also demands that "Main Menu" is absent.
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
  // The clock is read before the key is sent, so the cost of sending it counts in the caller's
  // figure.
  typedNs = NowNs();
  TypeKey(p, key);
  burst = ReadFrame(p, o.quietMs, FrameLimitMs, reached);
  if (burst.complete) return true;
  whyNot = what + " did not come within " + std::to_string(FrameLimitMs) + " ms; the screen:\n" +
           ScreenText(p.screen);
  return false;
}

bool StartKytcfgIn(const BenchOptions& o, const std::string& folder, PtyProcess& p,
                   double& startupMs, uint64_t& bytes, std::string& whyNot) {
  return StartProgramIn(o, o.kytcfg, folder, p, startupMs, bytes, whyNot);
}

bool StartProgramIn(const BenchOptions& o, const std::string& program, const std::string& folder,
                    PtyProcess& p, double& startupMs, uint64_t& bytes, std::string& whyNot) {
  if (!StartOnPty(p, {program}, folder, whyNot)) return false;
  Burst burst = ReadFrame(p, o.quietMs, FrameLimitMs, StartupComplete);
  if (!burst.complete) {
    whyNot = "no start-up screen within " + std::to_string(FrameLimitMs) + " ms; the screen:\n" +
             ScreenText(p.screen);
    return false;
  }
  // Both results are set only once the start-up screen is complete; after a failure the caller's
  // values stand unchanged.
  startupMs = Ms(burst.lastByteNs - p.startNs);
  bytes = burst.bytes;
  return true;
}

bool EnterMainMenu(const BenchOptions& o, PtyProcess& p, std::string& whyNot) {
  Burst burst;
  int64_t typed = 0;
  return Step(p, o, "\r", AtMainMenu, "the main menu", burst, typed, whyNot);
}

// The outcome of the wait is ignored, as StopProcess follows either way.
void QuitFromMenu(PtyProcess& p) {
  TypeKey(p, "0");
  WaitForEnd(p, FrameLimitMs);
  StopProcess(p);
}

bool NewScreensAtMenu(const BenchOptions& o, PtyProcess& p, Series& menuKeyMs, Series* oneMs,
                      double& cpuUsPerScreen, std::string& whyNot) {
  const double before = ProcessorUs(p.pid);
  // With o.keys = 3 this types 1 q 1 q 1 q: six keys, ending back at the main menu.
  for (int i = 0; i < 2 * o.keys; ++i) {
    const bool toEditor = i % 2 == 0;
    Burst burst;
    int64_t typed = 0;
    if (!Step(p, o, toEditor ? "1" : "q", toEditor ? AtMainConfiguration : AtMainMenu,
              toEditor ? "the main configuration" : "the main menu", burst, typed, whyNot)) {
      return false;
    }
    menuKeyMs.values.push_back(Ms(burst.lastByteNs - typed));
    if (toEditor && oneMs != nullptr) oneMs->values.push_back(Ms(burst.lastByteNs - typed));
  }
  const double after = ProcessorUs(p.pid);
  // A negative reading means the time was unavailable, and cpuUsPerScreen then keeps the caller's
  // value.
  if (before >= 0 && after >= 0) cpuUsPerScreen = (after - before) / (2.0 * o.keys);
  return true;
}
