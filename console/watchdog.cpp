// SPDX-License-Identifier: MIT
#include "console/watchdog.h"

#include <algorithm>

#include "console/pipe_output.h"
#include "platform/clock.h"
#include "platform/exit_codes.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"

namespace {

int32_t timeLimitMinutes;
uint16_t idleLimitMinutes;
bool idleCheckOn;
int32_t idleMinutes;
int32_t lastLimitSeen;
// Readings are the time of day of the first check carried on by elapsed
// time: anchorReading at anchorElapsed, then as ElapsedClockMs moves. So
// minutes change where the clock's minutes changed at the start, and a
// step of the clock later on is never seen.
bool anchored;
int32_t anchorReading;
int64_t anchorElapsed;
int64_t deadline;  // the reading from which the time limit is reached
int64_t lastReading;
uint32_t keysTypedSeen;  // KeysTypedCount as the last check saw it
void (*idleHook)();
void (*expiryHook)();

constexpr int32_t MsPerMinute = 60'000;
constexpr int32_t MaxLimitMinutes = 1440;
// The longest nap: a wait wakes at least this often even when nothing is
// due, which keeps a nap well inside what a poll() timeout can hold.
constexpr int32_t LongestNapMs = 12 * 60 * MsPerMinute;
// A deadline past this time of day falls on the next day, where it comes
// 10 ms late: the day's count ends at this reading, not at midnight.
constexpr int32_t LastReadingOfDay = 86'399'990;
// Before the first check: no reading lies in this minute, so the first
// check counts a change.
constexpr int32_t NoReading = 2'147'483'647;

void DoNothing() {}

bool IdleLimitReached() { return idleCheckOn && idleMinutes >= idleLimitMinutes; }

int64_t Reading() {
  if (!anchored) {
    anchored = true;
    anchorReading = ClockMs();
    anchorElapsed = ElapsedClockMs();
  }
  return anchorReading + (ElapsedClockMs() - anchorElapsed);
}

int64_t MinuteOf(int64_t reading) { return reading / MsPerMinute; }

void ComputeDeadline(int64_t reading) {
  lastLimitSeen = timeLimitMinutes;
  int64_t limitMs = int64_t{timeLimitMinutes} * MsPerMinute;
  bool nextDay = reading % MsPerDay + limitMs > LastReadingOfDay;
  deadline = reading + limitMs + (nextDay ? MsPerDay - LastReadingOfDay : 0);
}

// The changes of minute a loop checking without pause would have counted
// one by one from the reading "from" to r. Readings move only by elapsed
// time, so the count never holds more minutes than passed, whatever the
// clock was set to meanwhile; the first check counts one.
int64_t MinuteChanges(int64_t from, int64_t r) {
  if (from == NoReading) return 1;
  return MinuteOf(r) - MinuteOf(from);
}

// The reading at an elapsed time, as Reading would have given it then.
int64_t ReadingAt(int64_t elapsed) { return anchorReading + (elapsed - anchorElapsed); }

}  // namespace

void ResetWatchdog() {
  timeLimitMinutes = MaxLimitMinutes;
  idleLimitMinutes = 10;
  idleCheckOn = true;
  idleMinutes = 0;
  lastLimitSeen = NoReading;
  anchored = false;
  anchorReading = 0;
  anchorElapsed = 0;
  deadline = 0;
  lastReading = NoReading;
  keysTypedSeen = KeysTypedCount();
  idleHook = DoNothing;
  expiryHook = DoNothing;
}

void SetTimeLimit(int32_t minutes) { timeLimitMinutes = minutes; }
void SetIdleCheck(bool on) { idleCheckOn = on; }
void SetIdleHook(void (*hook)()) { idleHook = hook; }
void SetExpiryHook(void (*hook)()) { expiryHook = hook; }

WatchdogView ViewWatchdog() {
  return {.timeLimitMinutes = timeLimitMinutes,
          .idleLimitMinutes = idleLimitMinutes,
          .idleCheckOn = idleCheckOn,
          .idleMinutes = idleMinutes,
          .lastLimitSeen = lastLimitSeen,
          .deadline = deadline,
          .lastReading = lastReading};
}

void NoteKeyActivity() { idleMinutes = 0; }
void RunIdleHook() { idleHook(); }

void CheckTimeLimits() {
  if (timeLimitMinutes > MaxLimitMinutes) timeLimitMinutes = MaxLimitMinutes;
  int64_t r = Reading();
  int64_t countFrom = lastReading;
  // A key typed where nothing reads it (behind the size notice) is activity.
  // It does not end a nap, so the count starts again from the key's own
  // reading: only the minutes that changed after it are counted.
  if (KeysTypedCount() != keysTypedSeen) {
    keysTypedSeen = KeysTypedCount();
    NoteKeyActivity();
    if (lastReading != NoReading) {
      countFrom = std::max(lastReading, ReadingAt(LastKeyTypedElapsedMs()));
    }
  }
  if (timeLimitMinutes != lastLimitSeen) ComputeDeadline(r);
  // The idle limit ends the program through the same test as the time limit.
  if (timeLimitMinutes != 0 && (IdleLimitReached() || r >= deadline)) EndOnTimeout();
  idleMinutes += static_cast<int32_t>(MinuteChanges(countFrom, r));
  lastReading = r;
}

void EndOnTimeout() {
  WritePipe(LightRed + "Time expired!" + NewLine);
  WaitMilliseconds(3000);
  expiryHook();
  EndProgram(ExitDone);
}

int32_t ClockMs() {
  TimeOfDay t = ReadTimeOfDay();
  return t.hours * 3'600'000 + t.minutes * MsPerMinute + t.seconds * 1000 + t.hundredths * 10;
}

// The wait ends at the first reading from the target on (and below e), as
// the clock's readings carried on by elapsed time tell it, or once the
// monotonic count shows the whole wait has passed: readings move in steps
// and may jump over a target that lies just before midnight, which would
// otherwise stretch the wait by a day.
void WaitMilliseconds(int32_t ms) {
  int32_t s = ClockMs();
  int64_t sElapsed = ElapsedClockMs();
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
    auto r = static_cast<int32_t>((s + ElapsedClockMs() - sElapsed) % MsPerDay);
    if (t <= r && r < e) return;
    int64_t left = span - (MonotonicMs() - start);
    if (left <= 0) return;
    // Until the reading should reach t; never longer than the wait has left.
    int64_t untilTarget = r < t ? t - r : MsPerDay - r + t;
    SleepMilliseconds(static_cast<int32_t>(std::min(left, untilTarget)));
  }
}

// A check's verdict depends on the idle count reaching its limit and on
// whether the reading has reached the deadline. A check counts every change
// of minute since the one before, so a turn may nap until the minute that
// brings the idle count to its limit or until the deadline, whichever comes
// first, and not at all while a check has something to do at once: a new
// deadline to compute, a dropped key to count as activity, a minute still to
// count, or a limit due.
int32_t WatchdogNapMs() {
  if (timeLimitMinutes > MaxLimitMinutes || timeLimitMinutes != lastLimitSeen) return 0;
  bool limitsOn = timeLimitMinutes != 0;
  if (IdleLimitReached()) {
    // With the limits on the next check ends the program; with them off
    // nothing it does depends on the time.
    return limitsOn ? 0 : LongestNapMs;
  }
  if (KeysTypedCount() != keysTypedSeen) return 0;
  int64_t r = Reading();
  if (MinuteOf(r) != MinuteOf(lastReading)) return 0;
  if (!limitsOn) return LongestNapMs;
  if (r >= deadline) return 0;
  int64_t nap = std::min(int64_t{LongestNapMs}, deadline - r);
  if (idleCheckOn) {
    int64_t minutesLeft = idleLimitMinutes - idleMinutes;
    nap = std::min(nap, MsPerMinute - r % MsPerMinute + (minutesLeft - 1) * MsPerMinute);
  }
  return static_cast<int32_t>(nap);
}
