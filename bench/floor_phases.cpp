// SPDX-License-Identifier: MIT
// The floor beside kytcfg: one session of kytcfg recorded, the floor
// program made from its bytes, and the floor measured in each round as
// kytcfg is: its start-up, then "1" and "q" in turn at the menu.
#include "bench/floor_program.h"
#include "bench/kytcfg_steps.h"
#include "bench/phases.h"
#include "bench/proc_counters.h"

namespace {

// The start-up, Enter to the menu, "1" and "q" in turn, and the quit key:
// the session kytcfg is recorded in and the floor replays.
bool MenuSession(const BenchOptions& o, const std::string& program, const std::string& folder,
                 PtyProcess& p, FloorRound& r, std::string& whyNot) {
  uint64_t bytes = 0;
  if (!StartProgramIn(o, program, folder, p, r.startupMs, bytes, whyNot)) return false;
  r.startupCpuUs = ProcessorUs(p.pid);
  if (!EnterMainMenu(o, p, whyNot)) return false;
  if (!NewScreensAtMenu(o, p, r.menuKeyMs, nullptr, r.cpuUsPerScreen, whyNot)) return false;
  QuitFromMenu(p);
  return true;
}

}  // namespace

bool MakeFloor(const BenchOptions& o, std::string& program, std::string& whyNot) {
  PtyProcess p;
  p.recording = true;
  FloorRound unused;
  const bool ran = MenuSession(o, o.kytcfg, FreshCopy(o, "floor-session"), p, unused, whyNot);
  StopProcess(p);
  if (!ran) {
    whyNot = "the session the floor is made from: " + whyNot;
    return false;
  }
  return MakeFloorProgram(p.transcript, p.keyStarts, o.compiler, o.scratch, program, whyNot);
}

void MeasureFloorRound(const BenchOptions& o, const std::string& program, FloorRound& r,
                       Figures& f) {
  PtyProcess p;
  std::string whyNot;
  r.measured = MenuSession(o, program, o.scratch, p, r, whyNot);
  if (!r.measured) f.warnings.push_back("floor round: " + whyNot);
  StopProcess(p);
}
