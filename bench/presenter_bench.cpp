// SPDX-License-Identifier: MIT
// The presenter's own update, BringTerminalUpToDate, on a pseudo-terminal:
// its comparison of the model with what the terminal shows, the frame it
// encodes, and the frame written for real.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "bench/sample_screens.h"
#include "platform/clock.h"
#include "terminal/presenter.h"

namespace {

int master = -1;
bool started = false;
std::atomic<bool> stopDraining{false};
std::atomic<long long> bytesDrained{0};
std::thread drainer;

void Drain() {
  char buffer[65536];
  while (!stopDraining) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 50) <= 0) continue;
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return;
    bytesDrained += n;
  }
}

// Each turn puts the other of two screens into the model, as a key would,
// and has the presenter send the difference.
void BM_BringTerminalUpToDate(benchmark::State& state) {
  if (!started) {
    state.SkipWithError("no pseudo-terminal for the presenter");
    return;
  }
  static Grid menu;
  static Grid editor;
  MakeSampleScreens(menu, editor);
  const Grid* screens[2] = {&menu, state.range(0) == 0 ? &menu : &editor};
  std::memcpy(ScreenCells, menu, sizeof menu);
  ++ScreenChangeCount;
  BringTerminalUpToDate(TerminalPresenter());
  const long long before = bytesDrained;
  int turn = 0;
  for (auto _ : state) {
    turn ^= 1;
    std::memcpy(ScreenCells, *screens[turn], sizeof menu);
    ++ScreenChangeCount;
    BringTerminalUpToDate(TerminalPresenter());
  }
  state.SetLabel(state.range(0) == 0 ? "menu to menu" : "menu and editor in turn");
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytesDrained - before),
                                               benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BringTerminalUpToDate)->Arg(0)->Arg(1);

}  // namespace

bool StartPresenterOnPty(std::string& whyNot) {
  int slave = -1;
  winsize size{};
  size.ws_col = ScreenColumns;
  size.ws_row = ScreenRows;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    whyNot = std::string("openpty: ") + std::strerror(errno);
    return false;
  }
  dup2(slave, STDIN_FILENO);
  dup2(slave, STDOUT_FILENO);
  close(slave);
  setenv("TERM", "xterm-256color", 1);
  unsetenv("LINES");
  unsetenv("COLUMNS");
  drainer = std::thread(Drain);
  started = StartScreenOutput(TerminalPresenter(), whyNot);
  return started;
}

bool PresenterOnPty() { return started; }

void StopPresenterOnPty() {
  if (started) EndScreenOutput(TerminalPresenter(), MonotonicMs() + 1000);
  started = false;
  stopDraining = true;
  if (drainer.joinable()) drainer.join();
}
