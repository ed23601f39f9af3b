// SPDX-License-Identifier: MIT
#pragma once
// The steps every kytcfg phase is made of: start it on a fresh copy of the
// samples, type a key and wait for the screen it must bring, quit. A figure
// is never taken from a screen the program did not reach.
#include <cstdint>
#include <functional>
#include <string>

#include "bench/bench_figures.h"
#include "bench/bench_options.h"
#include "bench/pty_process.h"

using ScreenTest = std::function<bool(const EmulatedScreen&)>;

constexpr int FrameLimitMs = 5000;

bool StartupComplete(const EmulatedScreen& s);
bool AtMainMenu(const EmulatedScreen& s);
bool AtMainConfiguration(const EmulatedScreen& s);
bool AskingNewLine(const EmulatedScreen& s);

double Ms(int64_t ns);
std::string ScreenText(const EmulatedScreen& s);

// Types key and waits for the screen it brings; burst is its frame.
bool Step(PtyProcess& p, const BenchOptions& o, const std::string& key, const ScreenTest& reached,
          const std::string& what, Burst& burst, int64_t& typedNs, std::string& whyNot);
// Starts kytcfg in folder and waits for the start-up screen; startupMs is
// the time from the start to its last byte, bytes what came until then.
bool StartKytcfgIn(const BenchOptions& o, const std::string& folder, PtyProcess& p,
                   double& startupMs, uint64_t& bytes, std::string& whyNot);
// The same for another program that draws kytcfg's start-up screen.
bool StartProgramIn(const BenchOptions& o, const std::string& program, const std::string& folder,
                    PtyProcess& p, double& startupMs, uint64_t& bytes, std::string& whyNot);
bool EnterMainMenu(const BenchOptions& o, PtyProcess& p, std::string& whyNot);
void QuitFromMenu(PtyProcess& p);
// At the main menu: "1" and "q" in turn, o.keys times each, every key's
// time to its last byte in menuKeyMs (those of "1" also in oneMs, when
// given), and the processor time per key.
bool NewScreensAtMenu(const BenchOptions& o, PtyProcess& p, Series& menuKeyMs, Series* oneMs,
                      double& cpuUsPerScreen, std::string& whyNot);
