// SPDX-License-Identifier: MIT
// pty_bench: kytcfg measured as a user meets it, on an 80 x 25 pseudo-terminal,
// in rounds that run it, the floor (a program made from its own bytes that
// only writes them) and each peer (dialog, whiptail, nano) once, in a
// shuffled order. Not a test: it prints figures, the medians of per-round
// ratios and their limits, and ends with 0 once it could measure.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/machine_facts.h"
#include "bench/phases.h"
#include "bench/sample_set.h"
#include "bench/screen_emulator.h"
#include "bench/tight_estimate.h"

namespace fs = std::filesystem;

namespace {

// Gathers the options, makes the expected screens in-process, times the programs round by round
// and prints the result. main settles the options and the scratch folder first, because the later
// steps take their paths from the same BenchOptions. ModelScreens then fills the WalkScreens that
// TightEstimates encodes and that each kytcfg run is given. RunRound hands each program its own
// part of a Round, while warnings and reasons collect in one Figures until the tables are printed.
// A missing peer or floor program is noted and left out, but a missing binary, sample folder or
// model screen ends the run.
const char Usage[] =
    "Usage: pty_bench [options]\n"
    "  --kytcfg PATH        the binary (default: kytcfg beside this folder)\n"
    "  --examples DIR       the sample files (default: the source tree's examples/)\n"
    "  --scratch DIR        where the copies go (default: scratch/ beside pty_bench)\n"
    "  --dialog PATH, --whiptail PATH, --nano PATH\n"
    "                       the peers (default: from PATH)\n"
    "  --no-peers           leave the peers' columns n/a\n"
    "  --cc PATH            the C compiler the floor program is made with (default cc)\n"
    "  --rounds N           rounds, each running every program once (default 15)\n"
    "  --keys N             keys of each kind per round (default 20)\n"
    "  --idle-seconds N     the idle phase at the main menu (default 600)\n"
    "  --quiet-ms N         a gap this long ends a frame (default 30)\n"
    "  --seed N             the seed of the shuffled order (default: random)\n";

std::string FolderOfThisProgram() {
  std::error_code error;
  // The link names the binary itself, so defaults built on this folder hold whatever the current
  // directory is. If it cannot be read, "." makes them relative to that directory.
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? "." : self.parent_path().string();
}

std::string FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string rest = path != nullptr ? path : "";
  size_t start = 0;
  // The last entry has no colon after it, so end becomes the length and start then passes it,
  // which ends the loop: "/bin:/usr/bin" has 13 characters and start goes 0, 5, 14. An empty entry
  // is skipped.
  while (start <= rest.size()) {
    size_t end = rest.find(':', start);
    if (end == std::string::npos) end = rest.size();
    std::string candidate = rest.substr(start, end - start) + "/" + name;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

// Sets the option that flag names to value; false for an unknown flag.
bool SetOption(BenchOptions& o, const std::string& flag, const std::string& value) {
  const std::pair<const char*, std::string*> paths[] = {
      {"--kytcfg", &o.kytcfg}, {"--examples", &o.examples}, {"--scratch", &o.scratch},
      {"--dialog", &o.dialog}, {"--whiptail", &o.whiptail}, {"--nano", &o.nano},
      {"--cc", &o.compiler}};
  const std::pair<const char*, int*> counts[] = {{"--rounds", &o.rounds},
                                                 {"--keys", &o.keys},
                                                 {"--idle-seconds", &o.idleSeconds},
                                                 {"--quiet-ms", &o.quietMs}};
  for (const auto& [name, path] : paths) {
    if (flag != name) continue;
    *path = value;
    return true;
  }
  // atoi gives 0 for text that is not a number, and ParseOptions refuses 0 rounds, keys or quiet
  // milliseconds.
  for (const auto& [name, count] : counts) {
    if (flag != name) continue;
    *count = std::atoi(value.c_str());
    return true;
  }
  if (flag != "--seed") return false;
  o.seed = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
  return true;
}

// Fills in the defaults first, then lets the arguments replace them from left to right, so
// "--no-peers --nano PATH" leaves nano as the one peer that runs. False makes main print the usage
// and return 2.
bool ParseOptions(int argc, char** argv, BenchOptions& o) {
  const std::string here = FolderOfThisProgram();
  o.kytcfg = here + "/../kytcfg";
  o.examples = std::string(KYTCFG_SOURCE_DIR) + "/examples";
  o.scratch = here + "/scratch";
  o.dialog = FindInPath("dialog");
  o.whiptail = FindInPath("whiptail");
  o.nano = FindInPath("nano");
  o.compiler = "cc";
  o.seed = std::random_device{}();
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--no-peers") {
      o.dialog.clear();
      o.whiptail.clear();
      o.nano.clear();
      o.peersLeftOut = true;
      continue;
    }
    // The bound is tested before argv[i + 1] is read, so a flag at the end without its value is
    // refused just as an unknown one is.
    if (flag == "--help" || i + 1 >= argc || !SetOption(o, flag, argv[i + 1])) return false;
    ++i;
  }
  return o.idleSeconds >= 0 && o.keys > 0 && o.rounds > 0 && o.quietMs > 0;
}

bool PrepareScratch(BenchOptions& o, std::string& whyNot) {
  std::error_code error;
  // StartOnPty changes folder before execv, where a relative path would name another file.
  // Normalizing also turns "/b/bench/../kytcfg" into "/b/kytcfg".
  o.kytcfg = fs::absolute(o.kytcfg, error).lexically_normal().string();
  o.examples = fs::absolute(o.examples, error).lexically_normal().string();
  o.scratch = fs::absolute(o.scratch, error).lexically_normal().string();
  if (access(o.kytcfg.c_str(), X_OK) != 0) {
    whyNot = o.kytcfg + " is not there (build the target kytcfg first)";
    return false;
  }
  // is_empty returns false when it fails, on a missing folder for instance, so the error it sets
  // has to be looked at too.
  if (fs::is_empty(o.examples, error) || error) {
    whyNot = o.examples + " holds no sample files";
    return false;
  }
  // For a folder that already exists create_directories returns false without an error, so the
  // error decides and not the result.
  fs::create_directories(o.scratch, error);
  if (error) whyNot = "cannot make " + o.scratch + ": " + error.message();
  return !error;
}

// The first step's tight bytes: the alternate screen entered (xterm's
// smcup, as terminfo gives it for xterm-256color) and the cursor homed on
// its blank screen, the screen before the files are read, and the start-up
// screen after them.
std::string FirstScreenBytes(const WalkScreens& walk, TightPen& pen) {
  std::string bytes = "\x1b[?1049h\x1b[22;0;0t\x1b[H";
  CellGrid blank;
  for (auto& row : blank) row.fill(ScreenCell{' ', 0x07});
  // Points at the screen drawn last, the base of the next change: the blank one, or the preparing
  // screen when there is one.
  const CellGrid* before = &blank;
  if (walk.havePreparing) {
    bytes += TightChange(blank, walk.preparing, walk.preparingCursor, pen);
    before = &walk.preparing;
  }
  return bytes + TightChange(*before, walk.shots[0], walk.cursors[0], pen);
}

// The tight encoding of each step of the walk, replayed on the terminal
// model: a step that does not draw the model's screen is reported.
void TightEstimates(const WalkScreens& walk, Figures& f) {
  // One pen and one replay terminal serve all the steps in order, since the bytes of a step only
  // change the screen that the step before it left.
  TightPen pen;
  EmulatedScreen replay;
  ResetEmulatedScreen(replay);
  f.walkKeys = "start";
  // Step 0 is the start-up screen and step k the screen after key k - 1. The 14 keys of the walk
  // thus give 14 steps: the last key quits and leaves no screen to encode.
  for (size_t k = 0; k < SampleWalk.size(); ++k) {
    const std::string bytes =
        k == 0 ? FirstScreenBytes(walk, pen)
               : TightChange(walk.shots[k - 1], walk.shots[k], walk.cursors[k], pen);
    f.tightBytes.push_back(static_cast<double>(bytes.size()));
    if (k > 0) {
      f.walkKeys += SampleWalk[k - 1] == '\r' ? " Enter" : " " + std::string(1, SampleWalk[k - 1]);
    }
    FeedEmulatedScreen(replay, bytes);
    // Where the model hides the cursor its place does not matter, so it is compared only when
    // visible.
    bool same =
        !walk.cursors[k].visible || (EmulatedCursorRow(replay) == walk.cursors[k].row &&
                                     EmulatedCursorColumn(replay) == walk.cursors[k].column);
    for (int row = 1; row <= EmulatedRows; ++row) {
      same = same && EmulatedRow(replay, row) == ModelRowText(walk.shots[k], row);
    }
    if (!same) {
      f.warnings.push_back("the tight encoding of step " + std::to_string(k) +
                           " does not draw the model's screen");
    }
  }
}

// The text must lie within one row; one that runs on into the next row is not found.
bool Shows(const CellGrid& shot, const std::string& text) {
  for (int row = 1; row <= ScreenRows; ++row) {
    if (ModelRowText(shot, row).find(text) != std::string::npos) return true;
  }
  return false;
}

// Without the walk's shots there is nothing to encode, so that failure goes back to main. A
// missing preparing screen costs only a warning, because FirstScreenBytes can start from the blank
// screen instead.
bool ModelScreens(const BenchOptions& o, WalkScreens& walk, Figures& f, std::string& whyNot) {
  if (!ScreensAtKeys(FreshCopy(o, "model"), SampleWalk, walk.shots, whyNot, &walk.cursors)) {
    return false;
  }
  std::string why;
  // The text is looked for as well, so that a screen taken at another moment does not enter the
  // estimate.
  walk.havePreparing =
      ScreenWhenReadingStarts(FreshCopy(o, "model"), walk.preparing, walk.preparingCursor, why) &&
      Shows(walk.preparing, "Preparing Files...");
  if (!walk.havePreparing) {
    f.warnings.push_back("the screen before the files are read could not be made (" + why +
                         "); the first screen's estimate goes without it");
  }
  TightEstimates(walk, f);
  return true;
}

// A copy of the samples whose movement file is one line of 100 MB.
std::string BigFileCopy(const BenchOptions& o) {
  const std::string folder = FreshCopy(o, "big");
  std::ofstream out(folder + "/" + SampleMovementFile(), std::ios::binary | std::ios::trunc);
  // A block of 1,048,576 bytes written 100 times gives 104,857,600 bytes without holding them all
  // in memory; the only line end comes after them.
  const std::string block(1 << 20, 'm');
  for (int i = 0; i < 100; ++i) out << block;
  out << "\r\n";
  return folder;
}

void Progress(const std::string& step) {
  // Flushed at once, because stdout is buffered when it goes to a pipe or a file and the next step
  // may take long.
  std::printf("  %s\n", step.c_str());
  std::fflush(stdout);
}

// Every program once, in a shuffled order.
void RunRound(const BenchOptions& o, const WalkScreens& walk, const std::string& bigFolder,
              const std::string& floor, std::mt19937& shuffler, Round& r, Figures& f) {
  // The lambdas refer to this call's arguments, which is sound because the list is run and dropped
  // before the call returns.
  std::vector<std::pair<std::string, std::function<void()>>> programs = {
      {"kytcfg", [&] {
         MeasureKytcfgRound(o, walk, r.kytcfg, f);
         MeasureBigFileStartup(o, bigFolder, r.kytcfg, f);
       }}};
  if (!floor.empty()) {
    programs.emplace_back("floor", [&] { MeasureFloorRound(o, floor, r.floor, f); });
  }
  if (!o.dialog.empty())
    programs.emplace_back("dialog", [&] { MeasureDialogRound(o, r.dialog, f); });
  if (!o.whiptail.empty()) {
    programs.emplace_back("whiptail", [&] { MeasureWhiptailRound(o, r.whiptail, f); });
  }
  if (!o.nano.empty()) programs.emplace_back("nano", [&] { MeasureNanoRound(o, r.nano, f); });
  // The generator belongs to main and moves on from round to round, so each round draws its own
  // order, while the same seed and set of programs repeat the whole sequence.
  std::shuffle(programs.begin(), programs.end(), shuffler);
  for (auto& [name, run] : programs) {
    r.order += (r.order.empty() ? "" : " ") + name;
    run();
  }
}

// An empty path marks an absent peer, whether FindInPath found nothing or --no-peers cleared it;
// peersLeftOut tells which reason is noted. Both arrays must list the peers in the same order, as
// one index serves them.
void NameMissingPeers(const BenchOptions& o, Figures& f) {
  const std::pair<const std::string*, std::string*> peers[] = {
      {&o.dialog, &f.dialogWhyNot}, {&o.whiptail, &f.whiptailWhyNot}, {&o.nano, &f.nanoWhyNot}};
  const char* names[] = {"dialog", "whiptail", "nano"};
  for (int i = 0; i < 3; ++i) {
    if (!peers[i].first->empty()) continue;
    if (o.peersLeftOut) {
      *peers[i].second = std::string(names[i]) + " left out by --no-peers";
      continue;
    }
    *peers[i].second =
        std::string(names[i]) + " is not installed; as root: apt-get install -y " + names[i];
    std::printf("%s is not installed: its columns stay n/a. Install it with:\n"
                "  apt-get install -y %s\n",
                names[i], names[i]);
  }
}

}  // namespace

// Removes what an earlier run left under this name before copying, so changes made by one run do
// not reach the next. A second call with the same name replaces the first folder, so a name must
// not be reused while a program still works in it.
std::string FreshCopy(const BenchOptions& o, const std::string& name) {
  const fs::path copy = fs::path(o.scratch) / name;
  std::error_code error;
  fs::remove_all(copy, error);
  fs::copy(o.examples, copy, fs::copy_options::recursive, error);
  return copy.string();
}

int main(int argc, char** argv) {
  BenchOptions o;
  if (!ParseOptions(argc, argv, o)) {
    std::fputs(Usage, stderr);
    return 2;
  }
  std::string whyNot;
  if (!PrepareScratch(o, whyNot)) {
    std::fprintf(stderr, "pty_bench: %s\n", whyNot.c_str());
    return 1;
  }
  Figures f;
  WalkScreens walk;
  if (!ModelScreens(o, walk, f, whyNot)) {
    std::fprintf(stderr, "pty_bench: the screens could not be made in-process: %s\n",
                 whyNot.c_str());
    return 1;
  }
  NameMissingPeers(o, f);
  // The seed is shown even when it was drawn at random, so that --seed can repeat the shuffled
  // orders.
  std::printf("pty benchmark of %s on an 80 x 25 pseudo-terminal (TERM=xterm-256color), "
              "%d rounds, seed %u\n",
              o.kytcfg.c_str(), o.rounds, o.seed);
  std::printf("  on %s; load average %s at the start\n", MachineLine().c_str(),
              LoadAverageNow().c_str());
  const std::string bigFolder = BigFileCopy(o);
  std::string floor;
  if (!MakeFloor(o, floor, whyNot)) {
    // RunRound leaves the floor out when its path is empty, so whatever a failed MakeFloor put
    // there is cleared.
    f.floorWhyNot = whyNot;
    floor.clear();
    std::printf("The floor program could not be made: %s\n", whyNot.c_str());
  }
  std::mt19937 shuffler(o.seed);
  // Sized once before the loop, so the reference each RunRound call gets stays valid while it
  // runs.
  f.rounds.resize(static_cast<size_t>(o.rounds));
  for (int i = 0; i < o.rounds; ++i) {
    Progress("round " + std::to_string(i + 1) + " of " + std::to_string(o.rounds) + "...");
    RunRound(o, walk, bigFolder, floor, shuffler, f.rounds[static_cast<size_t>(i)], f);
  }
  std::error_code error;
  // The large copy has no use after the rounds, so it goes before the idle phase starts.
  fs::remove_all(bigFolder, error);
  Progress("kytcfg idle at the main menu for " + std::to_string(o.idleSeconds) + " s...");
  MeasureIdle(o, f);
  std::printf("  load average %s at the end\n\n", LoadAverageNow().c_str());
  PrintTable(f);
  PrintDetails(f);
  // One measured kytcfg round is enough for 0. With none the tables are still printed, but the
  // result is 1.
  bool measured = false;
  for (const Round& r : f.rounds) measured = measured || r.kytcfg.measured;
  return measured ? 0 : 1;
}
