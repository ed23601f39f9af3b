// SPDX-License-Identifier: MIT
#include "console/watchdog.h"

#include <algorithm>

#include "console/pipe_output.h"
#include "platform/clock.h"
#include "platform/exit_codes.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"

namespace {

int32_t TimeLimitMinutes;
uint16_t IdleLimitMinutes;
bool IdleCheckOn;
int32_t IdleMinutes;
int32_t LastLimitSeen;
int32_t Deadline;
int32_t WindowEnd;
int32_t LastReading;
void (*IdleHook)();
void (*ExpiryHook)();

constexpr int32_t MsPerMinute = 60'000;
constexpr int32_t MaxLimitMinutes = 1440;
// A target past this reading falls on the next day. Subtracting it rather
// than a whole day puts the target 10 ms after the same time of day.
constexpr int32_t LastReadingOfDay = 86'399'990;
// No reading of the day lies in this minute; the first check counts a change.
constexpr int32_t NoReading = 2'147'483'647;

void DoNothing() {}

bool IdleLimitReached() { return IdleCheckOn && IdleMinutes >= IdleLimitMinutes; }

void ComputeDeadline(int32_t reading) {
  LastLimitSeen = TimeLimitMinutes;
  int32_t d = reading + TimeLimitMinutes * MsPerMinute;
  if (d > LastReadingOfDay) {
    // Readings before midnight stay at or above WindowEnd, so none of them
    // reaches this next-day deadline.
    Deadline = d - LastReadingOfDay;
    WindowEnd = reading;
  } else {
    Deadline = d;
    WindowEnd = MsPerDay;
  }
}

}  // namespace

void ResetWatchdog() {
  TimeLimitMinutes = MaxLimitMinutes;
  IdleLimitMinutes = 10;
  IdleCheckOn = true;
  IdleMinutes = 0;
  LastLimitSeen = NoReading;
  Deadline = 0;
  WindowEnd = 0;
  LastReading = NoReading;
  IdleHook = DoNothing;
  ExpiryHook = DoNothing;
}

void SetTimeLimit(int32_t minutes) { TimeLimitMinutes = minutes; }
void SetIdleCheck(bool on) { IdleCheckOn = on; }
void SetIdleHook(void (*hook)()) { IdleHook = hook; }
void SetExpiryHook(void (*hook)()) { ExpiryHook = hook; }

WatchdogView ViewWatchdog() {
  return {.timeLimitMinutes = TimeLimitMinutes,
          .idleLimitMinutes = IdleLimitMinutes,
          .idleCheckOn = IdleCheckOn,
          .idleMinutes = IdleMinutes,
          .lastLimitSeen = LastLimitSeen,
          .deadline = Deadline,
          .windowEnd = WindowEnd,
          .lastReading = LastReading};
}

void NoteKeyActivity() { IdleMinutes = 0; }
void RunIdleHook() { IdleHook(); }

void CheckTimeLimits() {
  if (TimeLimitMinutes > MaxLimitMinutes) TimeLimitMinutes = MaxLimitMinutes;
  int32_t r = ClockMs();
  if (TimeLimitMinutes != LastLimitSeen) ComputeDeadline(r);
  // The idle limit ends the program through the same test as the time limit.
  if (IdleLimitReached()) r = Deadline;
  if (TimeLimitMinutes != 0 && Deadline <= r && r < WindowEnd) EndOnTimeout();
  if (WindowEnd < MsPerDay) {
    // A reading below the previous one means the clock has passed midnight.
    WindowEnd = r >= WindowEnd ? r : MsPerDay;
  }
  if (r / MsPerMinute != LastReading / MsPerMinute) ++IdleMinutes;
  LastReading = r;
}

void EndOnTimeout() {
  WritePipe(LightRed + "Time expired!" + NewLine);
  WaitMilliseconds(3000);
  ExpiryHook();
  EndProgram(ExitDone);
}

int32_t ClockMs() {
  TimeOfDay t = ReadTimeOfDay();
  return t.hours * 3'600'000 + t.minutes * MsPerMinute + t.seconds * 1000 + t.hundredths * 10;
}

// The wait ends at the first reading from the target on (and below e), as the
// clock tells it, or once the monotonic count shows the whole wait has
// passed: clock readings move in steps and may jump over a target that lies
// just before midnight, which would otherwise stretch the wait by a day.
void WaitMilliseconds(int32_t ms) {
  int32_t s = ClockMs();
  int32_t t = s + ms;
  int32_t e = MsPerDay;
  int32_t span = ms;  // how long the clock takes from s to t
  if (t > LastReadingOfDay) {
    t -= LastReadingOfDay;
    e = s;
    span = MsPerDay - s + t;
  }
  int64_t start = MonotonicMs();
  for (;;) {
    int32_t r = ClockMs();
    if (t <= r && r < e) return;
    int64_t left = span - (MonotonicMs() - start);
    if (left <= 0) return;
    // Until the reading should reach t; never longer than the wait has left.
    int64_t untilTarget = r < t ? t - r : MsPerDay - r + t;
    SleepMilliseconds(static_cast<int32_t>(std::min(left, untilTarget)));
  }
}

// A check's verdict depends on the minute of its reading (for the idle count)
// and on whether the reading lies in Deadline..WindowEnd. So a turn may nap
// until the clock's next minute or the deadline, and not at all while a
// check has something to do at once: a new deadline to compute, a minute
// still to count, a reading that fell below WindowEnd, or a limit due.
int32_t WatchdogNapMs() {
  if (TimeLimitMinutes > MaxLimitMinutes || TimeLimitMinutes != LastLimitSeen) return 0;
  bool limitsOn = TimeLimitMinutes != 0;
  if (IdleLimitReached()) {
    // The check reads Deadline in place of the clock: with the limits on it
    // ends the program; with them off nothing it does depends on the time.
    return limitsOn ? 0 : MsPerMinute;
  }
  int32_t r = ClockMs();
  if (r / MsPerMinute != LastReading / MsPerMinute) return 0;
  if (WindowEnd < MsPerDay && r < WindowEnd) return 0;
  if (limitsOn && Deadline <= r && r < WindowEnd) return 0;
  int32_t nap = MsPerMinute - r % MsPerMinute;
  // A next-day deadline (WindowEnd below a day) waits for midnight, which
  // is a change of minute anyway.
  if (limitsOn && WindowEnd == MsPerDay && r < Deadline) nap = std::min(nap, Deadline - r);
  return nap;
}
