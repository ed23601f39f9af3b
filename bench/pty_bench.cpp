// SPDX-License-Identifier: MIT
// pty_bench: kytcfg measured as a user meets it, on an 80 x 25 pseudo-terminal,
// beside dialog --menu in the same run. Not a test: it prints figures and
// their limits and always ends with 0 once it could measure.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/phases.h"

namespace fs = std::filesystem;

namespace {

const char Usage[] =
    "Usage: pty_bench [options]\n"
    "  --kytcfg PATH        the binary (default: kytcfg beside this folder)\n"
    "  --examples DIR       the sample files (default: the source tree's examples/)\n"
    "  --scratch DIR        where the copies go (default: scratch/ beside pty_bench)\n"
    "  --dialog PATH        dialog to compare with (default: from PATH)\n"
    "  --no-dialog          leave the dialog columns n/a\n"
    "  --idle-seconds N     the idle phase at the main menu (default 180)\n"
    "  --keys N             keys for key to screen (default 200)\n"
    "  --startups N         start-ups of each program (default 20)\n"
    "  --saves N            save runs (default 20)\n"
    "  --quiet-ms N         a gap this long ends a frame (default 30)\n";

std::string FolderOfThisProgram() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? "." : self.parent_path().string();
}

std::string FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string rest = path != nullptr ? path : "";
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find(':', start);
    if (end == std::string::npos) end = rest.size();
    std::string candidate = rest.substr(start, end - start) + "/" + name;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

bool ParseOptions(int argc, char** argv, BenchOptions& o) {
  const std::string here = FolderOfThisProgram();
  o.kytcfg = here + "/../kytcfg";
  o.examples = std::string(KYTCFG_SOURCE_DIR) + "/examples";
  o.scratch = here + "/scratch";
  o.dialog = FindInPath("dialog");
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--no-dialog") {
      o.dialog.clear();
      continue;
    }
    if (flag == "--help" || i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (flag == "--kytcfg")
      o.kytcfg = value;
    else if (flag == "--examples")
      o.examples = value;
    else if (flag == "--scratch")
      o.scratch = value;
    else if (flag == "--dialog")
      o.dialog = value;
    else if (flag == "--idle-seconds")
      o.idleSeconds = std::atoi(value.c_str());
    else if (flag == "--keys")
      o.keys = std::atoi(value.c_str());
    else if (flag == "--startups")
      o.startups = std::atoi(value.c_str());
    else if (flag == "--saves")
      o.saves = std::atoi(value.c_str());
    else if (flag == "--quiet-ms")
      o.quietMs = std::atoi(value.c_str());
    else
      return false;
  }
  o.keys += o.keys % 2;  // whole round trips, so that the session ends at the menu
  return o.idleSeconds >= 0 && o.keys > 0 && o.startups > 0 && o.saves > 0 && o.quietMs > 0;
}

bool PrepareScratch(BenchOptions& o, std::string& whyNot) {
  std::error_code error;
  o.kytcfg = fs::absolute(o.kytcfg, error).lexically_normal().string();
  o.examples = fs::absolute(o.examples, error).lexically_normal().string();
  o.scratch = fs::absolute(o.scratch, error).lexically_normal().string();
  if (access(o.kytcfg.c_str(), X_OK) != 0) {
    whyNot = o.kytcfg + " is not there (build the target kytcfg first)";
    return false;
  }
  if (fs::is_empty(o.examples, error) || error) {
    whyNot = o.examples + " holds no sample files";
    return false;
  }
  fs::create_directories(o.scratch, error);
  if (error) whyNot = "cannot make " + o.scratch + ": " + error.message();
  return !error;
}

bool ModelScreens(const BenchOptions& o, ExpectedScreens& expected, Figures& f,
                  std::string& whyNot) {
  std::vector<CellGrid> shots;
  if (!ScreensAtKeys(FreshCopy(o, "model"), "\r1q0", shots, whyNot)) return false;
  expected = {shots[0], shots[1], shots[2]};
  f.fullRepaintMenu = FullRepaintBytes(shots[3]);
  f.fullRepaintEditor = FullRepaintBytes(shots[2]);
  return true;
}

void MeasureStartups(const BenchOptions& o, Figures& f) {
  std::string whyNot;
  for (int i = 0; i < o.startups; ++i) {
    if (!KytcfgStartupOnce(o, f, whyNot)) {
      f.warnings.push_back("kytcfg start-up: " + whyNot);
      return;
    }
    if (!o.dialog.empty() && !DialogStartupOnce(o, f, whyNot)) {
      f.warnings.push_back("dialog start-up: " + whyNot);
    }
  }
}

void Progress(const char* step) {
  std::printf("  %s\n", step);
  std::fflush(stdout);
}

}  // namespace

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
  ExpectedScreens expected;
  if (!ModelScreens(o, expected, f, whyNot)) {
    std::fprintf(stderr, "pty_bench: the screens could not be made in-process: %s\n",
                 whyNot.c_str());
    return 1;
  }
  if (o.dialog.empty()) {
    f.dialog.whyNot = "dialog is not installed; as root: apt-get install -y dialog";
    std::printf("dialog is not installed: its columns stay n/a. Install it with:\n"
                "  apt-get install -y dialog\n");
  }
  std::printf("pty benchmark of %s on an 80 x 25 pseudo-terminal (TERM=xterm-256color)\n",
              o.kytcfg.c_str());
  Progress("start-ups...");
  MeasureStartups(o, f);
  Progress("kytcfg: keys, idle, memory...");
  MeasureKytcfgSession(o, expected, f);
  if (!o.dialog.empty()) {
    Progress("dialog: keys, memory...");
    MeasureDialogSession(o, f);
  }
  Progress("saves...");
  MeasureSaves(o, f);
  std::printf("\n");
  PrintTable(f);
  PrintDetails(f);
  return f.kytcfg.measured ? 0 : 1;
}
