// SPDX-License-Identifier: MIT
// The peers on the same pseudo-terminal, once per round: dialog (a menu
// of eight items followed by further menus with --and-widget), whiptail
// (the same menu) and nano (a small file opened).
#include <functional>
#include <string>
#include <vector>

#include "bench/phases.h"
#include "bench/proc_counters.h"
#include "bench/pty_process.h"
#include "bench/sample_set.h"

namespace {

// Times three other full-screen programs and stores the figures in a PeerRound; a screen that does
// not come leaves a warning in Figures instead. Each round builds a command line, has Start wait
// for a first screen that passes its text test, and reads the peak memory before End types the
// closing key, because the /proc entry goes away with the process. Only the dialog round also
// times keys, in a fixed order: keys without effect, highlight moves, then Enter from menu to
// menu.
constexpr int FrameLimitMs = 5000;
// A key without effect may bring no output at all, so its read gets a much shorter limit.
constexpr int NoopLimitMs = 500;

const char* const Items[] = {"First item", "Second item", "Third item",   "Fourth item",
                             "Fifth item", "Sixth item",  "Seventh item", "Eighth item"};

void AddMenu(std::vector<std::string>& argv, const std::string& title) {
  // The numbers are height, width and visible items. The last must cover all of Items, because the
  // screen tests wait for "Eighth item" without scrolling.
  for (const char* word : {"--menu", title.c_str(), "16", "50", "8"}) argv.emplace_back(word);
  for (int i = 0; i < 8; ++i) {
    argv.push_back(std::to_string(i + 1));
    argv.emplace_back(Items[i]);
  }
}

// The index makes each title unique, so the test for menu 1 cannot pass on menu 0 still standing
// there.
std::string MenuTitle(int index) { return "Menu " + std::to_string(index) + " of eight items"; }

// widgets menus, each opened by Enter on the one before.
std::vector<std::string> DialogCommand(const BenchOptions& o, int widgets) {
  std::vector<std::string> argv = {o.dialog};
  for (int i = 0; i < widgets; ++i) {
    if (i > 0) argv.emplace_back("--and-widget");
    AddMenu(argv, MenuTitle(i));
  }
  return argv;
}

double Ms(int64_t ns) { return static_cast<double>(ns) / 1e6; }

bool Start(const BenchOptions& o, const std::vector<std::string>& argv, const std::string& folder,
           const std::function<bool(const EmulatedScreen&)>& complete, PtyProcess& p, PeerRound& r,
           std::string& whyNot) {
  if (!StartOnPty(p, argv, folder, whyNot)) return false;
  Burst burst = ReadFrame(p, o.quietMs, FrameLimitMs, complete);
  if (!burst.complete) {
    whyNot = "no complete first screen within 5 s";
    return false;
  }
  r.startupMs = Ms(burst.lastByteNs - p.startNs);
  return true;
}

void End(PtyProcess& p, const std::string& key) {
  TypeBytes(p, key);
  WaitForEnd(p, FrameLimitMs);
  StopProcess(p);
}

void Note(Figures& f, const std::string& who, const std::string& whyNot) {
  f.warnings.push_back(who + ": " + whyNot);
}

}  // namespace

void MeasureDialogRound(const BenchOptions& o, PeerRound& r, Figures& f) {
  PtyProcess p;
  std::string whyNot;
  // The first menu belongs to the start-up, so one more than o.keys is needed to time o.keys
  // changes: 10 keys take 11 menus.
  const int widgets = o.keys + 1;
  auto shows = [](int index) {
    const std::string title = MenuTitle(index);
    // The title is captured by value because the returned test outlives this call.
    return [title](const EmulatedScreen& s) {
      return ScreenShows(s, title) && ScreenShows(s, "Eighth item") && ScreenShows(s, "Cancel");
    };
  };
  if (!Start(o, DialogCommand(o, widgets), o.scratch, shows(0), p, r, whyNot)) {
    Note(f, "dialog", whyNot);
    StopProcess(p);
    return;
  }
  // "9" is no item's key: the menu stays as it is.
  for (int i = 0; i < o.noopKeys; ++i) {
    TypeBytes(p, "9");
    // Zero bytes is a valid result here and is recorded, unlike in the highlight loop.
    r.noopBytes.values.push_back(static_cast<double>(ReadFrame(p, o.quietMs, NoopLimitMs).bytes));
  }
  // Down and Up in turn, as the keypad sends them: the highlight moves.
  for (int i = 0; i < 2 * o.keys; ++i) {
    const int64_t typed = NowNs();
    // Even turns go down and odd ones up, so the highlight moves between the first two items and
    // does not run into the end of the list.
    TypeBytes(p, i % 2 == 0 ? "\x1bOB" : "\x1bOA");
    Burst burst = ReadFrame(p, o.quietMs, FrameLimitMs);
    // Without output there is no last byte to time, so the key adds no figure.
    if (burst.bytes == 0) continue;
    r.highlightMs.values.push_back(Ms(burst.lastByteNs - typed));
    r.highlightBytes.values.push_back(static_cast<double>(burst.bytes));
  }
  // Enter ends one menu and opens the next.
  for (int i = 1; i < widgets; ++i) {
    const int64_t typed = NowNs();
    TypeBytes(p, "\r");
    Burst burst = ReadFrame(p, o.quietMs, FrameLimitMs, shows(i));
    if (!burst.complete) {
      Note(f, "dialog", "widget " + std::to_string(i) + " did not come");
      // The later menus open only from this one, so waiting for them would just use up the limit
      // each time.
      break;
    }
    r.newWidgetMs.values.push_back(Ms(burst.lastByteNs - typed));
  }
  r.peakResidentKb = ReadProcessCounters(p.pid).peakResidentKb;
  // A dialog round counts only with at least one figure of both kinds; with o.keys at 0 it stays
  // unmeasured.
  r.measured = !r.highlightMs.Empty() && !r.newWidgetMs.Empty();
  End(p, "\r");
}

void MeasureWhiptailRound(const BenchOptions& o, PeerRound& r, Figures& f) {
  PtyProcess p;
  std::string whyNot;
  std::vector<std::string> argv = {o.whiptail};
  AddMenu(argv, MenuTitle(0));
  auto complete = [](const EmulatedScreen& s) {
    return ScreenShows(s, "Eighth item") && ScreenShows(s, "<Cancel>");
  };
  if (!Start(o, argv, o.scratch, complete, p, r, whyNot)) {
    Note(f, "whiptail", whyNot);
  } else {
    r.peakResidentKb = ReadProcessCounters(p.pid).peakResidentKb;
    r.measured = true;
  }
  End(p, "\r");
}

void MeasureNanoRound(const BenchOptions& o, PeerRound& r, Figures& f) {
  PtyProcess p;
  std::string whyNot;
  // nano gets its own copy of the samples as working folder, which lets the file be named without
  // a path and keeps the shared samples out of its reach.
  const std::string folder = FreshCopy(o, "nano");
  const std::string file = SampleConfiguration();
  auto complete = [file](const EmulatedScreen& s) {
    return ScreenShows(s, file) && ScreenShows(s, "Exit");
  };
  // Ignoring the user's nano settings keeps them from changing what is drawn and timed.
  if (!Start(o, {o.nano, "--ignorercfiles", file}, folder, complete, p, r, whyNot)) {
    Note(f, "nano", whyNot);
  } else {
    r.peakResidentKb = ReadProcessCounters(p.pid).peakResidentKb;
    r.measured = true;
  }
  End(p, "\x18");  // Ctrl-X: leaves the unchanged file
}
