// SPDX-License-Identifier: MIT
// Saving: a change in the main configuration, back to the menu, and the
// time from the quit key to the end of the process, the flushes to disk of
// all five files included.
#include <sys/wait.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "app/script_file_set.h"
#include "bench/kytcfg_steps.h"
#include "bench/phases.h"

namespace {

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
    const std::string config = FileOf(ScriptFileId::Config).name;
    if (FirstLineOf(o.scratch + "/save", config) != value) {
      f.warnings.push_back("a save run did not write \"" + value + "\" to " + config);
    }
  }
  StopProcess(p);
  return ok;
}

}  // namespace

void MeasureSaves(const BenchOptions& o, Figures& f) {
  for (int run = 1; run <= o.saves; ++run) {
    std::string whyNot;
    if (!SaveOnce(o, run, f, whyNot)) {
      f.warnings.push_back("save run " + std::to_string(run) + ": " + whyNot);
      return;
    }
  }
}
