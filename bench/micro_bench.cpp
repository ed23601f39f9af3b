// SPDX-License-Identifier: MIT
// Micro-benchmarks of the screen model: pipe-code output of the texts an
// editor screen is made of, whole screens drawn in-process, and the frame
// encoder alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "app/editors.h"
#include "app/field_editor.h"
#include "app/field_screen.h"
#include "app/main_menu.h"
#include "app/script_files.h"
#include "app/status_line.h"
#include "bench/sample_screens.h"
#include "console/pipe_output.h"
#include "platform/scripted_keyboard.h"
#include "platform/text_screen.h"
#include "terminal/frame_encoder.h"

namespace {

// The kinds of text an editor screen writes: its title, a field (label and
// fitted value), a menu line, and the status line.
PipeText SampleText(int kind) {
  switch (kind) {
    case 0: return TitleLine;
    case 1:
      return "|\x05[|\x0f"
             "A|\x05] |\x0f"
             "Full Name: |\x0b            Zed Tester";
    case 2:
      return "|\x05(|d1|\x05) |\x0f"
             "Edit Main Configuration |\x0b(KYT     .CFG)|e";
    default: return "|d" + StartupStatusText;
  }
}

void BM_WritePipe(benchmark::State& state) {
  StartMachine();
  const PipeText text = SampleText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    MoveCursor(1, 3);
    WritePipe(text);
    benchmark::DoNotOptimize(ScreenCells);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.length);
  state.SetLabel(state.range(0) == 0   ? "title"
                 : state.range(0) == 1 ? "field"
                 : state.range(0) == 2 ? "menu line"
                                       : "status line");
}
BENCHMARK(BM_WritePipe)->DenseRange(0, 3);

// The main configuration editor drawn in full, every field, as after every
// key: the real drawing code, with one scripted "q" to leave it.
void BM_DrawMainConfiguration(benchmark::State& state) {
  StartMachine();
  for (auto _ : state) {
    ScriptKeys("q");
    EditMainConfiguration();
    benchmark::DoNotOptimize(ScreenCells);
  }
}
BENCHMARK(BM_DrawMainConfiguration);

void BM_DrawMainMenu(benchmark::State& state) {
  StartMachine();
  for (auto _ : state) {
    ScriptKeys("0");
    MainMenu();
    benchmark::DoNotOptimize(ScreenCells);
  }
}
BENCHMARK(BM_DrawMainMenu);

// The frame encoder alone, without a terminal: the main menu and the main
// configuration in turn, as xterm-256color in UTF-8 shows them.
void BM_EncodeFrame(benchmark::State& state) {
  static Grid menu;
  static Grid editor;
  MakeSampleScreens(menu, editor);
  static Capabilities caps;
  std::string whyNot;
  if (!LoadCapabilities("xterm-256color", caps, whyNot)) {
    state.SkipWithError(whyNot.c_str());
    return;
  }
  const Grid* screens[2] = {&menu, &editor};
  ShownTerminal shown;
  EncoderCaches made;
  std::string out;
  Frame frame{*screens[0], 2, 13, true, false};
  EncodeFrame(caps, made, frame, shown, out);
  size_t bytes = 0;
  int turn = 0;
  for (auto _ : state) {
    turn ^= 1;
    frame.cells = *screens[turn];
    out.clear();
    EncodeFrame(caps, made, frame, shown, out);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EncodeFrame);

}  // namespace

// The presenter's benchmark writes to a pseudo-terminal that stands in for
// standard output, so the report goes to a copy of the real one.
int main(int argc, char** argv) {
  int reportFd = dup(STDOUT_FILENO);
  std::ofstream report("/proc/self/fd/" + std::to_string(reportFd));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::string whyNot;
  if (!StartPresenterOnPty(whyNot)) report << "presenter benchmark skipped: " << whyNot << "\n";
  benchmark::ConsoleReporter reporter(isatty(reportFd) != 0
                                          ? benchmark::ConsoleReporter::OO_Defaults
                                          : benchmark::ConsoleReporter::OO_Tabular);
  reporter.SetOutputStream(&report);
  reporter.SetErrorStream(&report);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  StopPresenterOnPty();
  benchmark::Shutdown();
  return 0;
}
