// SPDX-License-Identifier: MIT
// The time limit and the idle limit on the settable clock: when the program
// ends, what it shows, and the Console's start values and exit step.
#include "console/watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "console/console_start.h"
#include "console/line_input.h"
#include "platform/program_end.h"
#include "platform/scripted_keyboard.h"
#include "platform/text_screen.h"
#include "tests/console/console_harness.h"
#include "tests/support/test_machine.h"

namespace {

int hookRuns = 0;
void CountHookRun() { ++hookRuns; }

TEST(Watchdog, InitConsoleGivesTheStartValues) {
  StartTestMachine();
  SetTimeLimit(3);
  SetIdleCheck(false);
  SetIdleHook(CountHookRun);
  SetExpiryHook(CountHookRun);
  CheckTimeLimits();
  InitConsole();
  WatchdogView view = ViewWatchdog();
  EXPECT_EQ(view.timeLimitMinutes, 1440);
  EXPECT_EQ(view.idleLimitMinutes, 10);
  EXPECT_TRUE(view.idleCheckOn);
  EXPECT_EQ(view.idleMinutes, 0);
  EXPECT_EQ(view.lastLimitSeen, 2'147'483'647);
  EXPECT_EQ(view.lastReading, 2'147'483'647);
  hookRuns = 0;
  RunIdleHook();
  EXPECT_EQ(hookRuns, 0) << "the idle hook does nothing again";
}

TEST(Watchdog, FirstCheckAtNoonSetsTheDeadlineOnTheNextDay) {
  StartTestMachine(At(12, 0, 0));
  CheckTimeLimits();
  WatchdogView view = ViewWatchdog();
  EXPECT_EQ(view.deadline, 43'200'000 + MsOfDay + 10) << "noon plus 10 ms the next day";
  EXPECT_EQ(view.lastLimitSeen, 1440);
  EXPECT_EQ(view.idleMinutes, 1);
  EXPECT_EQ(view.lastReading, 43'200'000);
}

TEST(Watchdog, DeadlineOfALimitAsTheFirstCheckComputesIt) {
  struct Case {
    int32_t limit;
    int32_t firstReading;
    int32_t limitAfter;
    int64_t deadline;  // readings go on past midnight
  };
  const Case cases[] = {
      {60, At(12, 0, 0), 60, At(13, 0, 0)},
      {5000, At(12, 0, 0), 1440, MsOfDay + At(12, 0, 0, 1)},  // above a day: one day
      {5, At(23, 58, 0), 5, MsOfDay + At(0, 3, 0, 1)},        // past midnight, 10 ms late
      {1, At(23, 58, 59, 99), 1, At(23, 59, 59, 99)},         // exactly the last reading
      {0, At(12, 0, 0), 0, At(12, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "limit " << c.limit << " at " << c.firstReading);
    StartTestMachine(c.firstReading);
    SetTimeLimit(c.limit);
    CheckTimeLimits();
    WatchdogView view = ViewWatchdog();
    EXPECT_EQ(view.timeLimitMinutes, c.limitAfter);
    EXPECT_EQ(view.lastLimitSeen, c.limitAfter);
    EXPECT_EQ(view.deadline, c.deadline);
  }
}

// Every check that does not end the program, with its reading.
struct Check {
  int64_t monotonic;
  int32_t reading;
  int32_t idleMinutes;
};
std::vector<Check> checks;
void RecordCheck() { checks.push_back({MonotonicMs(), ClockMs(), ViewWatchdog().idleMinutes}); }

bool expired = false;
int64_t expiredAfterWaitMonotonic = 0;
void RecordExpiry() {
  expired = true;
  expiredAfterWaitMonotonic = MonotonicMs();
}

void WaitForEnter() {
  PauseForEnter();
  WritePipe("after the pause");  // never runs after a time-out
}

struct Key {
  int64_t dueMs;  // monotonic: 0 is the first check
  char code;
};

struct LimitCase {
  const char* name;
  int32_t firstReading;
  int32_t limitMinutes;
  std::vector<Key> keys;  // none of them Enter
  int32_t endReading;     // the check that ends the program
  int64_t endMonotonic;
};
void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

std::vector<Key> EveryFiveMinutesForADay() {
  std::vector<Key> keys;
  for (int64_t due = 300'000; due <= MsOfDay; due += 300'000) keys.push_back({due, 'x'});
  // And one key at 23:59:59.99, so that a check comes at that reading.
  keys.push_back({At(23, 59, 59, 99) - At(12, 0, 0), 'x'});
  std::sort(keys.begin(), keys.end(), [](Key a, Key b) { return a.dueMs < b.dueMs; });
  return keys;
}

const LimitCase LimitCases[] = {
    {"keys every five minutes end at noon plus 10 ms the next day", At(12, 0, 0), 1440,
     EveryFiveMinutesForADay(), At(12, 0, 0, 1), MsOfDay + 10},
    {"a key at 12:00:30 and then none ends just after 12:10",
     At(12, 0, 0),
     1440,
     {{30'000, 'x'}},
     At(12, 10, 0),
     600'000},
    {"no key from 12:00:30 ends just after 12:09", At(12, 0, 30), 1440, {}, At(12, 9, 0), 510'000},
    {"an ignored key resets the idle count",
     At(12, 0, 0),
     1440,
     {{300'000, 'x'}},
     At(12, 15, 0),
     900'000},
    {"an ignored Esc and an extended key reset it too",
     At(12, 0, 0),
     1440,
     {{300'000, '\x1b'}, {420'000, '\0'}, {420'000, 'H'}},
     At(12, 17, 0),
     1'020'000},
    {"a same-day deadline off the minute ends on the hundredth",
     At(12, 0, 12, 34),
     3,
     {},
     At(12, 3, 12, 34),
     180'000},
    {"a deadline past midnight", At(23, 58, 0), 5, {}, At(0, 3, 0, 1), 300'010},
};

class Limits : public testing::TestWithParam<LimitCase> {};

TEST_P(Limits, EndTheProgramAtTheFirstCheckFromTheMomentTheyAreDue) {
  const LimitCase& c = GetParam();
  StartTestMachine(c.firstReading);
  UseCountingKeyboard();
  SetTimeLimit(c.limitMinutes);
  for (const Key& key : c.keys) ScriptKeysAt(key.dueMs, std::string(1, key.code));
  checks.clear();
  expired = false;
  SetIdleHook(RecordCheck);
  SetExpiryHook(RecordExpiry);

  ASSERT_EQ(RunProgram(WaitForEnter), 0);
  ASSERT_TRUE(expired);
  EXPECT_EQ(Keyboard.firstSleepReading, c.endReading);
  EXPECT_EQ(Keyboard.firstSleepMonotonic, c.endMonotonic);
  EXPECT_EQ(expiredAfterWaitMonotonic, c.endMonotonic + 3000);
  EXPECT_EQ(ScriptedKeysLeft(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, Limits, testing::ValuesIn(LimitCases), CaseName());

TEST(Limits, NeitherTheLastReadingOfTheDayNorNoonOfDayTwoEndsIt) {
  StartTestMachine(At(12, 0, 0));
  UseCountingKeyboard();
  for (const Key& key : EveryFiveMinutesForADay()) ScriptKeysAt(key.dueMs, "x");
  checks.clear();
  SetIdleHook(RecordCheck);
  ASSERT_EQ(RunProgram(WaitForEnter), 0);

  auto checkedAt = [](int64_t monotonic) {
    return std::any_of(checks.begin(), checks.end(),
                       [&](const Check& check) { return check.monotonic == monotonic; });
  };
  EXPECT_TRUE(checkedAt(At(23, 59, 59, 99) - At(12, 0, 0))) << "a check at 23:59:59.99";
  EXPECT_TRUE(checkedAt(MsOfDay)) << "a check at 12:00:00.00 on day two";
  EXPECT_EQ(checks.back().monotonic, MsOfDay) << "the next check ended it";
}

// The tenth change of minute is counted by one check; the next one ends it.
TEST(Limits, TheIdleLimitEndsAtTheCheckAfterTheOneThatCountedTheTenthMinute) {
  StartTestMachine(At(12, 0, 30));
  UseCountingKeyboard();
  checks.clear();
  SetIdleHook(RecordCheck);
  ASSERT_EQ(RunProgram(WaitForEnter), 0);
  ASSERT_FALSE(checks.empty());
  EXPECT_EQ(checks.back().reading, At(12, 9, 0));
  EXPECT_EQ(checks.back().idleMinutes, 10);
  EXPECT_EQ(Keyboard.firstSleepReading, At(12, 9, 0));
}

TEST(Limits, ALimitOfZeroNeverEnds) {
  StartTestMachine(At(12, 0, 0));
  UseCountingKeyboard();
  SetTimeLimit(0);
  ScriptKeysAt(3 * MsOfDay, "\r");
  ASSERT_EQ(RunProgram(WaitForEnter), 0);
  EXPECT_EQ(MonotonicMs(), 3 * MsOfDay) << "waited three days for Enter";
  EXPECT_EQ(TrimmedRow(2), "Press [ENTER] to continue...");
  EXPECT_EQ(TrimmedRow(4), "after the pause");
  EXPECT_EQ(Keyboard.sleeps, 0);
}

// Steps of the clock (an NTP step, a change of summer time, `date -s`)
// at every phase of a run change nothing: each run ends at the same
// elapsed time as without the step.
void EditALine() { ReadLine(ReadMode::Echo, 40); }

int64_t stepAtMs = 0;
int64_t stepMs = 0;
bool stepped = false;
void StepTheClockOnce() {
  if (!stepped && MonotonicMs() >= stepAtMs) {
    stepped = true;
    StepSettableClock(stepMs);
  }
}

// A nap may span many minutes, so the step also comes in the middle of one,
// at its own time, with no check at that moment: the nap goes on after it
// unless a key ended it first.
void PollSteppingTheClock(int32_t timeoutMs) {
  int64_t napEnd = MonotonicMs() + timeoutMs;
  if (!stepped && timeoutMs > 0 && stepAtMs > MonotonicMs() && stepAtMs <= napEnd) {
    CountingPoll(static_cast<int32_t>(stepAtMs - MonotonicMs()));
    if (QueuedKeyCount() > 0 || MonotonicMs() < stepAtMs) return;
    StepTheClockOnce();
    timeoutMs = static_cast<int32_t>(napEnd - MonotonicMs());
  }
  CountingPoll(timeoutMs);
}

struct PhaseCase {
  const char* name;
  int32_t firstReading;
  int32_t limitMinutes;
  void (*wait)();
  std::vector<Key> keys;
  int64_t stepAtMs;      // the step comes then, in a nap, or at the first check from then on
  int64_t endMonotonic;  // the check that ends the program, step or not
};
void PrintTo(const PhaseCase& c, std::ostream* out) { *out << c.name; }

std::vector<Key> KeysEvery(int64_t everyMs, int64_t untilMs) {
  std::vector<Key> keys;
  for (int64_t due = everyMs; due <= untilMs; due += everyMs) keys.push_back({due, 'x'});
  return keys;
}

const PhaseCase PhaseCases[] = {
    {"idle", At(12, 0, 30), 1440, WaitForEnter, {}, 200'000, 510'000},
    {"idle, at the check that counts the tenth minute",
     At(12, 0, 30),
     1440,
     WaitForEnter,
     {},
     510'000,
     510'000},
    {"editing a line", At(12, 0, 30), 1440, EditALine, KeysEvery(240'000, 3'600'000), 1'800'000,
     4'170'000},
    {"editing a line, just after a key", At(12, 0, 30), 1440, EditALine,
     KeysEvery(240'000, 3'600'000), 3'600'000, 4'170'000},
    {"minutes before a deadline", At(12, 0, 12, 34), 3, WaitForEnter, {}, 160'000, 180'000},
    {"a second before a deadline",
     At(12, 0, 12, 34),
     3,
     WaitForEnter,
     {{179'000, 'x'}},
     179'000,
     180'000},
    {"before a deadline past midnight", At(23, 58, 0), 5, WaitForEnter, {}, 60'000, 300'010},
    {"half-way through a day of keys", At(12, 0, 0), 1440, WaitForEnter,
     KeysEvery(300'000, MsOfDay), MsOfDay / 2, MsOfDay + 10},
};

class ClockSteps : public testing::TestWithParam<PhaseCase> {};

TEST_P(ClockSteps, NeitherEndARunEarlyNorLate) {
  const PhaseCase& c = GetParam();
  const int64_t Second = 1000, Minute = 60 * Second, Hour = 60 * Minute;
  const int64_t steps[] = {0,           -2 * Second, 2 * Second, -Minute,    Minute,   -10 * Minute,
                           10 * Minute, -3 * Hour,   3 * Hour,   -13 * Hour, 13 * Hour};
  for (int64_t step : steps) {
    SCOPED_TRACE(testing::Message() << "the clock stepped by " << step << " ms");
    StartTestMachine(c.firstReading);
    UseCountingKeyboard();
    UseInputBackend({PollSteppingTheClock, CountingSleep, nullptr});
    SetTimeLimit(c.limitMinutes);
    for (const Key& key : c.keys) ScriptKeysAt(key.dueMs, std::string(1, key.code));
    stepAtMs = c.stepAtMs;
    stepMs = step;
    stepped = false;
    expired = false;
    SetIdleHook(StepTheClockOnce);
    SetExpiryHook(RecordExpiry);
    ASSERT_EQ(RunProgram(c.wait), 0);
    EXPECT_TRUE(expired);
    EXPECT_TRUE(stepped) << "the run ended before the step";
    EXPECT_EQ(Keyboard.firstSleepMonotonic, c.endMonotonic);
    EXPECT_EQ(expiredAfterWaitMonotonic, c.endMonotonic + 3000) << "\"Time expired!\" shows 3 s";
    EXPECT_EQ(ScriptedKeysLeft(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ClockSteps, testing::ValuesIn(PhaseCases), CaseName());

// Keys typed while the "terminal is too small" notice shows never reach the
// program, but they are activity: the terminal notes each one as it drops
// it, in the middle of a nap, and the idle count starts again from it just
// as from a key that is read and ignored.
std::vector<int64_t> droppedKeyTimes;  // monotonic, in order
size_t nextDroppedKey = 0;
void PollDroppingKeys(int32_t timeoutMs) {
  int64_t napEnd = MonotonicMs() + timeoutMs;
  while (nextDroppedKey < droppedKeyTimes.size() && droppedKeyTimes[nextDroppedKey] <= napEnd) {
    AdvanceSettableClock(droppedKeyTimes[nextDroppedKey] - MonotonicMs());
    NoteKeyTyped();
    ++nextDroppedKey;
  }
  // Nothing reached the queue, so the nap goes on to its end.
  CountingPoll(static_cast<int32_t>(napEnd - MonotonicMs()));
}

std::vector<int64_t> TimesEvery(int64_t first, int64_t everyMs, int64_t untilMs) {
  std::vector<int64_t> times;
  for (int64_t due = first; due <= untilMs; due += everyMs) times.push_back(due);
  return times;
}

struct DroppedKeysCase {
  const char* name;
  std::vector<int64_t> keyTimes;  // monotonic; the first check at 12:00:00 is 0
  int64_t endMonotonic;
};
void PrintTo(const DroppedKeysCase& c, std::ostream* out) { *out << c.name; }

const DroppedKeysCase DroppedKeysCases[] = {
    {"none: the limit after nine changes of minute", {}, 540'000},
    {"one at 12:05:30, in the middle of a nap", {330'000}, 900'000},
    {"one just before the tenth change of minute", {539'990}, 1'080'000},
    {"one every four minutes for an hour, the last at 12:56:30",
     TimesEvery(270'000, 240'000, 3'600'000), 3'960'000},
};

class DroppedKeys : public testing::TestWithParam<DroppedKeysCase> {};

TEST_P(DroppedKeys, PostponeTheIdleLimitAsKeysReadDo) {
  const DroppedKeysCase& c = GetParam();
  for (bool dropped : {true, false}) {
    SCOPED_TRACE(dropped ? "keys dropped behind the notice" : "the same keys read and ignored");
    StartTestMachine(At(12, 0, 0));
    UseCountingKeyboard();
    droppedKeyTimes.clear();
    nextDroppedKey = 0;
    if (dropped) {
      droppedKeyTimes = c.keyTimes;
      UseInputBackend({PollDroppingKeys, CountingSleep, nullptr});
    } else {
      for (int64_t due : c.keyTimes) ScriptKeysAt(due, "x");
    }
    expired = false;
    SetExpiryHook(RecordExpiry);
    ASSERT_EQ(RunProgram(WaitForEnter), 0);
    EXPECT_TRUE(expired);
    EXPECT_EQ(Keyboard.firstSleepMonotonic, c.endMonotonic);
    EXPECT_EQ(nextDroppedKey, droppedKeyTimes.size()) << "every dropped key was typed";
    EXPECT_EQ(ScriptedKeysLeft(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DroppedKeys, testing::ValuesIn(DroppedKeysCases), CaseName());

void HiddenCursorWait() {
  HideCursor();
  WaitForEnter();
}

int previousHandlerRuns = 0;
int handlersLeftForPrevious = -1;
void PreviousExitHandler() {
  ++previousHandlerRuns;
  handlersLeftForPrevious = ExitHandlerCount();
}

TEST(EndOnTimeout, ShowsTimeExpiredInLightRedWaitsThreeSecondsAndEndsWithCodeZero) {
  StartTestMachine(At(12, 0, 30));
  UseCountingKeyboard();
  ClearExitHandlers();
  PushExitHandler(PreviousExitHandler);
  InitConsole();
  EXPECT_EQ(NewestExitHandler(), ConsoleExitStep);
  previousHandlerRuns = 0;
  expired = false;
  SetExpiryHook(RecordExpiry);

  EXPECT_EQ(RunProgram(HiddenCursorWait), 0);

  EXPECT_EQ(ScreenDump(), "\nPress [ENTER] to continue...Time expired!\n" + std::string(23, '\n'));
  for (int column = 29; column < 29 + 13; ++column) {
    EXPECT_EQ(AttributeAt(column, 2), 0x0C) << "column " << column;
  }
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_FALSE(CursorVisible()) << "the cursor stays as it was";
  EXPECT_TRUE(expired);
  EXPECT_EQ(expiredAfterWaitMonotonic, 510'000 + 3000);
  // The chain went on past the Console's exit step to the handler pushed
  // before InitConsole, which ran once, last.
  EXPECT_EQ(previousHandlerRuns, 1);
  EXPECT_EQ(handlersLeftForPrevious, 0);
  EXPECT_EQ(ExitHandlerCount(), 0);
}

TEST(ConsoleExitStep, StandsOnTheChainAboveTheHandlersBeforeItAndLeavesThemThere) {
  StartTestMachine();
  ClearExitHandlers();
  PushExitHandler(PreviousExitHandler);
  InitConsole();
  ASSERT_EQ(ExitHandlerCount(), 2);
  EXPECT_EQ(NewestExitHandler(), ConsoleExitStep);
  ConsoleExitStep();
  EXPECT_EQ(ExitHandlerCount(), 2);
  EXPECT_EQ(NewestExitHandler(), ConsoleExitStep);
}

// A paste, even one the prompt drops, and a click on no option are
// activity like a key: each starts the idle count again.
uint8_t promptAnswer = 0;
void PromptOnce() { promptAnswer = PromptKey(); }

TEST(IdleLimit, APasteOrAClickThatGoesNowhereCountsAsActivity) {
  constexpr int64_t Minute = 60'000;
  for (bool paste : {true, false}) {
    SCOPED_TRACE(paste ? "a paste" : "a click");
    StartTestMachine(At(12, 0, 0));
    UseCountingKeyboard();
    if (paste) {
      ScriptPasteAt(8 * Minute + 30'000, "1\r");
    } else {
      ScriptClickAt(8 * Minute + 30'000, 40, 12);
    }
    ScriptKeysAt(15 * Minute, "x");
    promptAnswer = 0;
    ASSERT_EQ(RunProgram(PromptOnce), 0);
    EXPECT_EQ(promptAnswer, 'x') << "the prompt waited on past the first idle limit";
    EXPECT_EQ(TrimmedRow(1), "x");
    EXPECT_EQ(MonotonicMs(), 15 * Minute);
  }
}

}  // namespace
