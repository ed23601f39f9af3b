// SPDX-License-Identifier: MIT
// The exit chain: handlers pushed as the program starts run once each,
// newest first, on every road out of RunProgram.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/program_end.h"
#include "tests/support/test_machine.h"

namespace {

// Each handler logs one letter and each main program a dot in a shared string, so a single
// comparison checks which functions ran, how often and in what order. The logs and the exit chain
// outlive a test, so StartChain clears them before pushing a test's handlers. RunProgram then runs
// the main program and uses up the chain, whichever way the program ends.
std::string calls;

// The exit code each handler found in EndingExitCode.
std::vector<int> codesSeen;

void HandlerA() {
  calls += 'A';
  codesSeen.push_back(EndingExitCode);
}
void HandlerB() { calls += 'B'; }
void HandlerC() { calls += 'C'; }
void HandlerD() { calls += 'D'; }
// The letter is logged before the call, because EndProgram does not return here. No case expects
// 7, so a second end that replaced the first exit code would show.
void EndsAgain() {
  calls += 'E';
  EndProgram(7);
}
void StopsAgain() {
  calls += 'S';
  StopWithRunError(101, ShortText("KYT.CFG"));
}
// The push lands on top of the handlers still waiting, so D runs next, ahead of the older A:
// ".CPDA".
void PushesD() {
  calls += 'P';
  PushExitHandler(HandlerD);
}

void Returns() { calls += '.'; }
void Ends() {
  calls += '.';
  EndProgram(3);
}
void Stops() {
  calls += '.';
  StopWithRunError(5, ShortText("KYT.SPL"));
}

// Handlers are listed oldest first, so they run from the end of the list: {A, B, C} logs "CBA".
void StartChain(const std::vector<ExitHandler>& handlers) {
  ClearExitHandlers();
  calls.clear();
  codesSeen.clear();
  for (ExitHandler handler : handlers) PushExitHandler(handler);
}

struct RoadCase {
  const char* name;
  void (*mainProgram)();
  int exitCode;
};

class EveryRoadOut : public testing::TestWithParam<RoadCase> {};

TEST_P(EveryRoadOut, RunsEachHandlerOnceNewestFirst) {
  const RoadCase& c = GetParam();
  StartChain({HandlerA, HandlerB, HandlerC});
  EXPECT_EQ(RunProgram(c.mainProgram), c.exitCode);
  EXPECT_EQ(calls, ".CBA");
  // A handler can tell one end from another.
  EXPECT_EQ(codesSeen, std::vector<int>{c.exitCode});
  EXPECT_EQ(ExitHandlerCount(), 0);
  EXPECT_EQ(NewestExitHandler(), nullptr);
  // The chain is spent: a second run calls nothing.
  calls.clear();
  EXPECT_EQ(RunProgram(Returns), 0);
  EXPECT_EQ(calls, ".");
}

const RoadCase Roads[] = {
    {"a return", Returns, 0},
    {"EndProgram", Ends, 3},
    {"StopWithRunError", Stops, 5},
};
INSTANTIATE_TEST_SUITE_P(ExitChain, EveryRoadOut, testing::ValuesIn(Roads), CaseName());

struct ChainCase {
  const char* name;
  std::vector<ExitHandler> handlers;
  void (*mainProgram)();
  int exitCode;
  const char* calls;
};

class WhileTheChainRuns : public testing::TestWithParam<ChainCase> {};

TEST_P(WhileTheChainRuns, TheRestStillRunsOnceAndTheFirstExitCodeStands) {
  const ChainCase& c = GetParam();
  StartChain(c.handlers);
  EXPECT_EQ(RunProgram(c.mainProgram), c.exitCode);
  EXPECT_EQ(calls, c.calls);
  EXPECT_EQ(ExitHandlerCount(), 0);
}

// In the first case Ends sets code 3, C runs, then E asks for 7; A still runs and the result stays
// 3.
const ChainCase ChainCases[] = {
    {"a handler ends the program", {HandlerA, EndsAgain, HandlerC}, Ends, 3, ".CEA"},
    {"a handler ends it after a return", {HandlerA, EndsAgain, HandlerC}, Returns, 0, ".CEA"},
    {"a handler stops with a run error", {HandlerA, StopsAgain}, Ends, 3, ".SA"},
    {"the oldest handler ends it", {EndsAgain, HandlerB}, Returns, 0, ".BE"},
    {"a handler pushes another", {HandlerA, PushesD, HandlerC}, Returns, 0, ".CPDA"},
};
INSTANTIATE_TEST_SUITE_P(ExitChain, WhileTheChainRuns, testing::ValuesIn(ChainCases), CaseName());

TEST(ExitChain, APopTakesOffTheNewestHandlerUncalled) {
  StartChain({HandlerA});
  PushExitHandler(HandlerB);
  PopExitHandler();
  PushExitHandler(HandlerC);
  PushExitHandler(HandlerD);
  PopExitHandler();
  EXPECT_EQ(ExitHandlerCount(), 2);
  EXPECT_EQ(NewestExitHandler(), HandlerC);
  EXPECT_EQ(RunProgram(Returns), 0);
  EXPECT_EQ(calls, ".CA");
}

TEST(ExitChain, APopOnAnEmptyChainChangesNothing) {
  StartChain({});
  PopExitHandler();
  EXPECT_EQ(ExitHandlerCount(), 0);
  // A push after the extra pop shows that the chain still takes and runs a handler.
  PushExitHandler(HandlerA);
  EXPECT_EQ(RunProgram(Returns), 0);
  EXPECT_EQ(calls, ".A");
}

TEST(ExitChain, HoldsItsCapacityAndAbortsPastIt) {
  StartChain({});
  for (int i = 0; i < ExitHandlerCapacity; ++i) PushExitHandler(HandlerA);
  EXPECT_EQ(ExitHandlerCount(), ExitHandlerCapacity);
  // The death test runs the failing push in a child process, so this process keeps its full chain
  // for the run below.
  EXPECT_DEATH(PushExitHandler(HandlerB), "too many exit handlers");
  EXPECT_EQ(RunProgram(Returns), 0);
  EXPECT_EQ(calls, "." + std::string(ExitHandlerCapacity, 'A'));
}

}  // namespace
