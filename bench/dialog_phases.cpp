// SPDX-License-Identifier: MIT
// dialog --menu with eight items on the same pseudo-terminal: the yardstick
// for start-up, key to screen, bytes per key and memory.
#include <string>
#include <vector>

#include "bench/phases.h"
#include "bench/proc_counters.h"
#include "bench/pty_process.h"

namespace {

// Runs dialog with a menu of eight items on a pseudo-terminal and records how fast and with how
// many bytes it answers. One entry point takes a single start-up time; the other keeps a session
// open for idle keys, then arrow keys, then peak memory. Both start through the same helper, which
// waits for the whole menu before anything is typed.
constexpr int FrameLimitMs = 5000;
constexpr int NoopLimitMs = 500;

std::vector<std::string> MenuCommand(const BenchOptions& o) {
  std::vector<std::string> argv = {o.dialog, "--menu", "Pick one of eight", "16", "50", "8"};
  const char* items[] = {"First item", "Second item", "Third item",   "Fourth item",
                         "Fifth item", "Sixth item",  "Seventh item", "Eighth item"};
  // The tags are "1" to "8". The count has to agree with the array and with the list height "8"
  // above.
  for (int i = 0; i < 8; ++i) {
    argv.push_back(std::to_string(i + 1));
    argv.push_back(items[i]);
  }
  return argv;
}

// Asks for the last item and a button, so a half-drawn menu does not pass.
bool MenuComplete(const EmulatedScreen& s) {
  return ScreenShows(s, "Eighth item") && ScreenShows(s, "Cancel");
}

double Ms(int64_t ns) { return static_cast<double>(ns) / 1e6; }

// On false the reason is in `whyNot`, but dialog may still be running: the caller has to stop it.
bool StartDialog(const BenchOptions& o, PtyProcess& p, double& startupMs, std::string& whyNot) {
  if (!StartOnPty(p, MenuCommand(o), o.scratch, whyNot)) return false;
  Burst burst = ReadFrame(p, o.quietMs, FrameLimitMs, MenuComplete);
  if (!burst.complete) {
    whyNot = "dialog showed no complete menu within 5 s";
    return false;
  }
  // Counts to the last byte, so the quiet gap that ends a frame is not in the figure.
  startupMs = Ms(burst.lastByteNs - p.startNs);
  return true;
}

void Quit(PtyProcess& p) {
  TypeBytes(p, "\r");  // chooses the highlighted item, which ends dialog
  WaitForEnd(p, FrameLimitMs);
  StopProcess(p);
}

}  // namespace

bool DialogStartupOnce(const BenchOptions& o, Figures& f, std::string& whyNot) {
  PtyProcess p;
  double startup = 0;
  bool ok = StartDialog(o, p, startup, whyNot);
  if (ok) f.dialog.startupMs.values.push_back(startup);
  Quit(p);
  return ok;
}

// The start-up time of this session is not recorded.
void MeasureDialogSession(const BenchOptions& o, Figures& f) {
  PtyProcess p;
  double startup = 0;
  std::string whyNot;
  if (!StartDialog(o, p, startup, whyNot)) {
    f.dialog.whyNot = whyNot;
    StopProcess(p);
    return;
  }
  // "9" is no item's key: the menu stays as it is.
  for (int i = 0; i < o.noopKeys; ++i) {
    TypeBytes(p, "9");
    f.dialog.noopKeyBytes.values.push_back(
        static_cast<double>(ReadFrame(p, o.quietMs, NoopLimitMs).bytes));
  }
  // Down and Up in turn, as the keypad sends them: the highlight moves.
  f.dialog.keyDescription = "Down and Up in turn";
  int unanswered = 0;
  for (int i = 0; i < o.keys; ++i) {
    // Taken before the write, so sending the key is part of the time.
    const int64_t typed = NowNs();
    TypeBytes(p, i % 2 == 0 ? "\x1bOB" : "\x1bOA");
    Burst burst = ReadFrame(p, o.quietMs, FrameLimitMs);
    // Without a byte there is no arrival time to subtract from; the press is counted apart.
    if (burst.bytes == 0) {
      ++unanswered;
      continue;
    }
    f.dialog.keyMs.values.push_back(Ms(burst.lastByteNs - typed));
    f.dialog.changeKeyBytes.values.push_back(static_cast<double>(burst.bytes));
  }
  if (unanswered > 0) {
    f.warnings.push_back("dialog left " + std::to_string(unanswered) + " arrow keys unanswered");
  }
  // Must come before Quit, while the process still has its counters.
  f.dialog.peakResidentKb = ReadProcessCounters(p.pid).peakResidentKb;
  f.dialog.measured = true;
  Quit(p);
}
