// SPDX-License-Identifier: MIT
// Waiting costs no processor: the wait loops nap between checks until the
// verdict can change (the idle limit's minute or the deadline), yet every
// check counts what a loop turning without pause would have counted by its
// reading, so each limit ends the program at the same reading. And the
// timed wait sleeps, ending once its time has passed.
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

int64_t SinceStart(const NapCase& c, int32_t reading) {
  return (reading - c.firstReading + MsOfDay) % MsOfDay;
}

// The idle count a loop without pause had reached by the reading.
int32_t CountBy(const NapCase& c, const Seen& spinning, int32_t reading) {
  int32_t count = 0;
  for (const auto& [idle, at] : spinning.idleSteps) {
    if (SinceStart(c, at) <= SinceStart(c, reading)) count = idle;
  }
  return count;
}

TEST_P(Naps, CountWhatALoopWithoutPauseCountsAndEndAtItsReading) {
  const NapCase& c = GetParam();
  Seen spinning = RunWatched(CheckWithoutPause, c.firstReading, c.stepMs, c.limitMinutes);
  Seen napping = RunWatched(WaitForEnter, c.firstReading, c.stepMs, c.limitMinutes);

  ASSERT_EQ(spinning.exitCode, 0);
  ASSERT_EQ(napping.exitCode, 0);
  EXPECT_EQ(spinning.endReading, c.endReading);
  EXPECT_EQ(napping.endReading, c.endReading);
  ASSERT_FALSE(napping.idleSteps.empty());
  for (const auto& [idle, at] : napping.idleSteps) {
    EXPECT_EQ(idle, CountBy(c, spinning, at)) << "the count at the check of " << at;
  }
  // Where the idle limit ended it, the napping loop counted up to it too; a
  // deadline ends it before the check counts the minutes of its last nap.
  if (spinning.idleSteps.back().first >= ViewWatchdog().idleLimitMinutes) {
    EXPECT_EQ(napping.idleSteps.back().first, spinning.idleSteps.back().first);
  }
}

// One nap for each verdict; on the PC clock's ticks a reading may lag the
// nap's end by part of a tick, which a second nap of less than a tick makes up.
TEST_P(Naps, WakeOnlyWhenTheVerdictCanChangeAndNeverSleepPastTheEnd) {
  const NapCase& c = GetParam();
  Seen napping = RunWatched(WaitForEnter, c.firstReading, c.stepMs, c.limitMinutes);
  ASSERT_EQ(napping.exitCode, 0);
  ASSERT_FALSE(napping.naps.empty());
  EXPECT_LE(napping.naps.size(), c.stepMs == 10 ? 1u : 2u);
  for (size_t i = 0; i < napping.naps.size(); ++i) {
    const NapRecord& nap = napping.naps[i];
    SCOPED_TRACE(testing::Message() << "nap of " << nap.timeoutMs << " ms at " << nap.startReading);
    EXPECT_LE(SinceStart(c, nap.startReading) + nap.timeoutMs, SinceStart(c, c.endReading));
    if (c.limitMinutes < 1440) {
      int64_t deadline = ViewWatchdog().deadline;  // still as the run computed it
      EXPECT_LE(SinceStart(c, nap.startReading) + nap.timeoutMs, deadline - c.firstReading);
    }
    if (i > 0) {
      EXPECT_LT(nap.timeoutMs, c.stepMs);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Naps, testing::ValuesIn(NapCases), CaseName());

TEST(Naps, TenIdleMinutesTakeOneNap) {
  Seen napping = RunWatched(WaitForEnter, At(12, 0, 30), 10, 1440);
  ASSERT_EQ(napping.exitCode, 0);
  EXPECT_EQ(napping.endReading, At(12, 9, 0));
  ASSERT_EQ(napping.naps.size(), 1u);
  EXPECT_EQ(napping.naps[0].timeoutMs, 510'000);
  EXPECT_LE(Keyboard.polls, 4) << "a look at the keyboard and a nap, then the check that ends it";
}

TEST(Naps, ADayOfKeysEveryFiveMinutesWakesOncePerKey) {
  StartTestMachine(At(12, 0, 0));
  UseCountingKeyboard();
  for (int64_t due = 300'000; due <= MsOfDay; due += 300'000) ScriptKeysAt(due, "x");
  ASSERT_EQ(RunProgram(WaitForEnter), 0);
  EXPECT_EQ(Keyboard.firstSleepReading, At(12, 0, 0, 1));
  // 288 keys, a look at the keyboard and a nap for each.
  EXPECT_LE(Keyboard.polls, 2 * (288 + 4));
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
    // The first check counts one change of minute; nine more reach the limit.
    {"until the minute of the idle limit", At(12, 0, 30), 1440, [] {}, 30'000 + 8 * 60'000},
    {"until the minute of the idle limit from its last hundredth", At(12, 0, 59, 99), 1440, [] {},
     10 + 8 * 60'000},
    {"ten minutes' changes after a key", At(12, 0, 30), 1440, NoteKeyActivity, 30'000 + 9 * 60'000},
    {"until a next-day deadline before the idle limit", At(23, 58, 0), 5, [] {}, 300'010},
    {"half a day with the idle check off", At(12, 0, 30), 1440, [] { SetIdleCheck(false); },
     43'200'000},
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
    {"a clock set back changes nothing: until the minute of the idle limit", At(12, 0, 30), 1440,
     [] { SetSettableClock(At(12, 0, 20)); }, 30'000 + 8 * 60'000},
    {"a clock set forward changes nothing: until the minute of the idle limit", At(12, 0, 30), 1440,
     [] { SetSettableClock(At(12, 0, 59, 99)); }, 30'000 + 8 * 60'000},
    {"not at all once a key was typed where nothing reads it", At(12, 0, 30), 1440, NoteKeyTyped,
     0},
    {"not at all once the idle count is at its limit", At(12, 0, 30), 1440, CountNineMoreMinutes,
     0},
    {"half a day when the limits are off and the idle count is at its limit", At(12, 0, 30), 0,
     CountNineMoreMinutes, 43'200'000},
    {"half a day when the limits are off", At(12, 0, 30), 0, [] {}, 43'200'000},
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

// A check counts the changes of minute since the one before: the minutes
// napped through count in full, while a clock set back or forward over
// minutes counts none, since the readings move only by the time that
// passed. (The limits are off so that no check ends it.)
TEST(Naps, ACheckCountsTheMinutesNappedThroughAndNoneForAStepOfTheClock) {
  StartTestMachine(At(12, 5, 10));
  SetTimeLimit(0);
  CheckTimeLimits();
  NoteKeyActivity();
  SetSettableClock(At(12, 4, 50));
  CheckTimeLimits();
  EXPECT_EQ(ViewWatchdog().idleMinutes, 0) << "set back over a minute";
  SetSettableClock(At(13, 4, 50));
  CheckTimeLimits();
  EXPECT_EQ(ViewWatchdog().idleMinutes, 0) << "set forward by an hour";
  AdvanceSettableClock(3 * 60'000);
  CheckTimeLimits();
  EXPECT_EQ(ViewWatchdog().idleMinutes, 3) << "three minutes napped through";
  AdvanceSettableClock(5'000);
  CheckTimeLimits();
  EXPECT_EQ(ViewWatchdog().idleMinutes, 3) << "within the same minute";
  AdvanceSettableClock(45'000);
  CheckTimeLimits();
  EXPECT_EQ(ViewWatchdog().idleMinutes, 4) << "one more change of minute after 12:08:10";
}

// A key dropped behind the size notice does not end the nap it falls in:
// the check after the nap counts only the minutes that changed after it.
TEST(Naps, AKeyDroppedInALongNapCountsOnlyTheMinutesAfterIt) {
  StartTestMachine(At(12, 0, 30));
  SetTimeLimit(1440);
  CheckTimeLimits();
  AdvanceSettableClock(At(12, 6, 15) - At(12, 0, 30));
  NoteKeyTyped();
  AdvanceSettableClock(At(12, 9, 0) - At(12, 6, 15));
  CheckTimeLimits();
  EXPECT_EQ(ViewWatchdog().idleMinutes, 3) << "12:07, 12:08 and 12:09";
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
