// SPDX-License-Identifier: MIT
// Waiting costs no processor: the wait loops nap between checks, about once
// a minute, yet every check sees what a loop turning without pause would
// see, so each limit ends the program at the same reading. And the timed
// wait sleeps, ending once its time has passed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "console/console_start.h"
#include "console/line_input.h"
#include "console/watchdog.h"
#include "platform/clock.h"
#include "platform/program_end.h"
#include "tests/console/console_harness.h"
#include "tests/support/test_machine.h"

namespace {

// (idle count, reading of the check that reached it), in order.
std::vector<std::pair<int32_t, int32_t>> idleSteps;
void RecordIdleStep() {
  int32_t idleMinutes = ViewWatchdog().idleMinutes;
  if (idleSteps.empty() || idleSteps.back().first != idleMinutes) {
    idleSteps.push_back({idleMinutes, ClockMs()});
  }
}

void WaitForEnter() { PauseForEnter(); }

// A loop that checks on every millisecond: what a wait without naps sees.
void CheckWithoutPause() {
  for (;;) {
    CheckTimeLimits();
    RunIdleHook();
    AdvanceSettableClock(1);
    if (MonotonicMs() > MsOfDay) EndProgram(RunawayExitCode);
  }
}

struct Seen {
  int exitCode;
  std::vector<std::pair<int32_t, int32_t>> idleSteps;
  int32_t endReading;
  std::vector<NapRecord> naps;
};

Seen RunWatched(void (*wait)(), int32_t firstReading, int32_t stepMs, int32_t limitMinutes) {
  StartTestMachine(firstReading);
  UseSettableClock(firstReading, stepMs);
  UseCountingKeyboard();
  SetTimeLimit(limitMinutes);
  idleSteps.clear();
  SetIdleHook(RecordIdleStep);
  int exitCode = RunProgram(wait);
  return {exitCode, idleSteps, Keyboard.firstSleepReading, Keyboard.naps};
}

struct NapCase {
  const char* name;
  int32_t firstReading;
  int32_t stepMs;  // 10: every hundredth is read; 55: the PC clock's ticks
  int32_t limitMinutes;
  int32_t endReading;
};
void PrintTo(const NapCase& c, std::ostream* out) { *out << c.name; }

const NapCase NapCases[] = {
    {"idle limit", At(12, 0, 30), 10, 1440, At(12, 9, 0)},
    {"idle limit on 55 ms ticks", At(12, 0, 30), 55, 1440, At(12, 9, 0, 1)},
    {"idle limit from an odd hundredth on ticks", At(12, 0, 12, 34), 55, 1440, At(12, 9, 0, 1)},
    {"idle limit across midnight on ticks", At(23, 55, 30), 55, 1440, At(0, 4, 0, 1)},
    {"same-day deadline", At(12, 0, 12, 34), 10, 3, At(12, 3, 12, 34)},
    {"same-day deadline on ticks", At(12, 0, 12, 34), 55, 3, At(12, 3, 12, 35)},
    {"deadline past midnight on ticks", At(23, 58, 0), 55, 5, At(0, 3, 0, 2)},
};

class Naps : public testing::TestWithParam<NapCase> {};

TEST_P(Naps, SeeWhatALoopWithoutPauseSees) {
  const NapCase& c = GetParam();
  Seen spinning = RunWatched(CheckWithoutPause, c.firstReading, c.stepMs, c.limitMinutes);
  Seen napping = RunWatched(WaitForEnter, c.firstReading, c.stepMs, c.limitMinutes);

  ASSERT_EQ(spinning.exitCode, 0);
  ASSERT_EQ(napping.exitCode, 0);
  EXPECT_EQ(spinning.endReading, c.endReading);
  EXPECT_EQ(napping.endReading, c.endReading);
  EXPECT_EQ(napping.idleSteps, spinning.idleSteps);
}

TEST_P(Naps, NeverSleepPastAChangeOfMinuteOrTheDeadline) {
  const NapCase& c = GetParam();
  Seen napping = RunWatched(WaitForEnter, c.firstReading, c.stepMs, c.limitMinutes);
  ASSERT_EQ(napping.exitCode, 0);
  for (const NapRecord& nap : napping.naps) {
    SCOPED_TRACE(testing::Message() << "nap of " << nap.timeoutMs << " ms at " << nap.startReading);
    EXPECT_LE(nap.startReading % 60'000 + nap.timeoutMs, 60'000);
    if (c.limitMinutes < 1440) {
      int64_t deadline = ViewWatchdog().deadline;  // still as the run computed it
      int64_t sinceStart = (nap.startReading - c.firstReading + MsOfDay) % MsOfDay;
      int64_t deadlineSinceStart = deadline - c.firstReading;
      EXPECT_LE(sinceStart + nap.timeoutMs, deadlineSinceStart);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Naps, testing::ValuesIn(NapCases), CaseName());

TEST(Naps, TenIdleMinutesTakeAboutOneNapAMinute) {
  Seen napping = RunWatched(WaitForEnter, At(12, 0, 30), 10, 1440);
  ASSERT_EQ(napping.exitCode, 0);
  EXPECT_EQ(napping.endReading, At(12, 9, 0));
  EXPECT_GE(napping.naps.size(), 9u);
  EXPECT_LE(napping.naps.size(), 11u);
  EXPECT_LE(Keyboard.polls, 2 * 12) << "a look at the keyboard and a nap per turn";
}

TEST(Naps, ADayOfKeysEveryFiveMinutesWakesAboutOnceAMinute) {
  StartTestMachine(At(12, 0, 0));
  UseCountingKeyboard();
  for (int64_t due = 300'000; due <= MsOfDay; due += 300'000) ScriptKeysAt(due, "x");
  ASSERT_EQ(RunProgram(WaitForEnter), 0);
  EXPECT_EQ(Keyboard.firstSleepReading, At(12, 0, 0, 1));
  // 1440 minutes and 288 keys, two looks at the keyboard per turn.
  EXPECT_LE(Keyboard.polls, 2 * (1440 + 288 + 4));
}

// How long a turn may nap after a check, and what happened since it.
struct NapRuleCase {
  const char* name;
  int32_t checkReading;
  int32_t limitMinutes;
  void (*afterCheck)();  // what happens between the check and the nap
  int32_t napMs;
};
void PrintTo(const NapRuleCase& c, std::ostream* out) { *out << c.name; }

// After the first check at 12:00:30 (one change of minute counted), a check
// at each of the next nine minutes brings the idle count to its limit of ten
// without ending the program: the idle test comes before the counting.
void CountNineMoreMinutes() {
  for (int minute = 1; minute <= 9; ++minute) {
    AdvanceSettableClock(60'000);
    CheckTimeLimits();
  }
  ASSERT_EQ(ViewWatchdog().idleMinutes, 10);
}

const NapRuleCase NapRuleCases[] = {
    {"until the next minute", At(12, 0, 30), 1440, [] {}, 30'000},
    {"until the next minute from its last hundredth", At(12, 0, 59, 99), 1440, [] {}, 10},
    {"not at all once a new minute waits to be counted", At(12, 0, 59, 99), 1440,
     [] { AdvanceSettableClock(20); }, 0},
    {"until a same-day deadline before the next minute", At(12, 1, 59, 90), 3,
     [] {
       AdvanceSettableClock(At(12, 4, 59, 80) - At(12, 1, 59, 90));  // 200 ms to the minute,
       CheckTimeLimits();                                            // 100 to the deadline
     },
     100},
    {"not at all when the deadline has come since the check", At(12, 0, 12, 34), 3,
     [] {
       AdvanceSettableClock(At(12, 3, 12, 33) - At(12, 0, 12, 34));
       CheckTimeLimits();
       AdvanceSettableClock(10);
     },
     0},
    {"a clock set back changes nothing: until the next minute", At(12, 0, 30), 1440,
     [] { SetSettableClock(At(12, 0, 20)); }, 30'000},
    {"a clock set forward changes nothing: until the next minute", At(12, 0, 30), 1440,
     [] { SetSettableClock(At(12, 0, 59, 99)); }, 30'000},
    {"not at all once a key was typed where nothing reads it", At(12, 0, 30), 1440, NoteKeyTyped,
     0},
    {"not at all once the idle count is at its limit", At(12, 0, 30), 1440, CountNineMoreMinutes,
     0},
    {"a minute when the limits are off and the idle count is at its limit", At(12, 0, 30), 0,
     CountNineMoreMinutes, 60'000},
    {"not at all when the limit changed since the check", At(12, 0, 30), 1440,
     [] { SetTimeLimit(60); }, 0},
    {"not at all before the first check", At(12, 0, 30), 1440, [] { InitConsole(); }, 0},
};

class NapRule : public testing::TestWithParam<NapRuleCase> {};

TEST_P(NapRule, LastsUntilTheVerdictCanChange) {
  const NapRuleCase& c = GetParam();
  StartTestMachine(c.checkReading);
  SetTimeLimit(c.limitMinutes);
  CheckTimeLimits();
  c.afterCheck();
  EXPECT_EQ(WatchdogNapMs(), c.napMs);
}

INSTANTIATE_TEST_SUITE_P(Table, NapRule, testing::ValuesIn(NapRuleCases), CaseName());

// The clock set back ten seconds after the start, with the idle limit off:
// the time limit still ends the program a day (and 10 ms) after the start,
// not at the next reading of the first check's time.
TEST(Naps, AClockSetBackLeavesTheDeadlineADayAfterTheStart) {
  StartTestMachine(At(12, 0, 30));
  UseCountingKeyboard();
  SetIdleCheck(false);
  // A key at 12:00:40, then the clock is set back to 12:00:20.
  ScriptKeysAt(10'000, "x");
  SetIdleHook([] {
    if (MonotonicMs() == 10'000 && ClockMs() == At(12, 0, 40)) SetSettableClock(At(12, 0, 20));
  });
  ASSERT_EQ(RunProgram(WaitForEnter), 0);
  EXPECT_EQ(Keyboard.firstSleepMonotonic, MsOfDay + 10);
  EXPECT_EQ(Keyboard.firstSleepReading, At(12, 0, 10, 1));
}

// WaitMilliseconds, run inside a program so that the counting keyboard's
// bound can end a wait that never would.
int32_t waitMs = 0;
void WaitOnce() { WaitMilliseconds(waitMs); }

struct TimedWaitCase {
  const char* name;
  int32_t startReading;
  int32_t stepMs;
  int32_t ms;
  int32_t endReading;
  int64_t elapsedMs;
};
void PrintTo(const TimedWaitCase& c, std::ostream* out) { *out << c.name; }

const TimedWaitCase TimedWaitCases[] = {
    {"three seconds at noon", At(12, 0, 0), 10, 3000, At(12, 0, 3), 3000},
    // t = 1010 and e = 86,398,000: the first reading from 00:00:01.01 ends it.
    {"three seconds across midnight", At(23, 59, 58), 10, 3000, At(0, 0, 1, 1), 3010},
    {"no time at all", At(12, 0, 0), 10, 0, At(12, 0, 0), 0},
    {"on ticks", At(12, 0, 0), 55, 3000, At(12, 0, 2, 97), 3000},
    // The target 23:59:59.99 lies between the day's last tick (23:59:59.96)
    // and midnight, so no reading ever meets it; the time has passed anyway.
    {"on ticks that jump over a target before midnight", At(23, 59, 56, 99), 55, 3000,
     At(23, 59, 59, 96), 3000},
};

class TimedWait : public testing::TestWithParam<TimedWaitCase> {};

TEST_P(TimedWait, EndsOnceItsTimeHasPassed) {
  const TimedWaitCase& c = GetParam();
  StartTestMachine(c.startReading);
  UseSettableClock(c.startReading, c.stepMs);
  UseCountingKeyboard();
  waitMs = c.ms;
  ASSERT_EQ(RunProgram(WaitOnce), 0);
  EXPECT_EQ(ClockMs(), c.endReading);
  EXPECT_EQ(MonotonicMs(), c.elapsedMs);
  EXPECT_LE(Keyboard.sleeps, 3) << "it sleeps rather than polling the clock";
  EXPECT_EQ(Keyboard.polls, 0) << "a timed wait does not look at the keyboard";
}

INSTANTIATE_TEST_SUITE_P(Table, TimedWait, testing::ValuesIn(TimedWaitCases), CaseName());

// The clock stepped a second into the wait: the wait still lasts its time.
int64_t stepInWait = 0;
void SleepThenStepTheClock(int32_t ms) {
  CountingSleep(std::min(ms, 1000));
  StepSettableClock(stepInWait);
  stepInWait = 0;
}

TEST(TimedWait, LastsItsTimeWhateverTheClockIsSetTo) {
  const int64_t steps[] = {-2'000, 2'000, -60'000, 60'000, -3'600'000, 3'600'000, -46'800'000};
  for (int32_t start : {At(12, 0, 0), At(23, 59, 58)}) {
    for (int64_t step : steps) {
      SCOPED_TRACE(testing::Message() << "from " << start << ", the clock stepped by " << step);
      StartTestMachine(start);
      UseCountingKeyboard();
      UseInputBackend({CountingPoll, SleepThenStepTheClock, nullptr});
      stepInWait = step;
      waitMs = 3000;
      ASSERT_EQ(RunProgram(WaitOnce), 0);
      EXPECT_EQ(MonotonicMs(), start == At(12, 0, 0) ? 3000 : 3010);
    }
  }
}

}  // namespace
