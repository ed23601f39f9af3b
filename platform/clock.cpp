// SPDX-License-Identifier: MIT
#include "platform/clock.h"

#include <ctime>

namespace {

// Answers time-of-day and elapsed-time readings either from the system clocks or from a settable
// clock kept in these variables. Each reader tests settable first, so one switch changes them all
// together. Advancing moves the day time and the elapsed count; setting or stepping moves the day
// time alone and restarts its steps there.
bool settable = false;
int64_t settableDayMs = 0;    // time of day, 0 .. MsPerDay - 1
int64_t settableElapsed = 0;  // monotonic milliseconds of the settable clock
int64_t settableStep = 10;
int64_t stepOrigin = 0;  // readings are whole steps after this time

TimeOfDay FromMs(int64_t ms) {
  TimeOfDay t;
  t.hours = static_cast<uint8_t>(ms / 3'600'000);
  t.minutes = static_cast<uint8_t>(ms / 60'000 % 60);
  t.seconds = static_cast<uint8_t>(ms / 1000 % 60);
  t.hundredths = static_cast<uint8_t>(ms / 10 % 100);
  return t;
}

}  // namespace

TimeOfDay ReadTimeOfDay() {
  if (settable) {
    // Origin 86,399,990, step 55 and an advance of 120 ms: the day time is 110, the negative
    // difference wraps to 120, two whole steps make 110, and the reading is 100 ms past midnight.
    int64_t sinceOrigin = settableDayMs - stepOrigin;
    if (sinceOrigin < 0) sinceOrigin += MsPerDay;
    int64_t stepped = (stepOrigin + sinceOrigin / settableStep * settableStep) % MsPerDay;
    return FromMs(stepped);
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  TimeOfDay t;
  t.hours = static_cast<uint8_t>(local.tm_hour);
  t.minutes = static_cast<uint8_t>(local.tm_min);
  // A leap second can arrive as 60, outside the range TimeOfDay keeps.
  t.seconds = static_cast<uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  t.hundredths = static_cast<uint8_t>(now.tv_nsec / 10'000'000);
  return t;
}

int64_t MonotonicMs() {
  if (settable) return settableElapsed;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Time spent suspended counts as elapsed: the limits are about the time
// the program has stood waiting, which a sleeping laptop does not stop.
int64_t ElapsedClockMs() {
  if (settable) return settableElapsed / settableStep * settableStep;
#ifdef CLOCK_BOOTTIME
  timespec now{};
  if (clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
    return (static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000) / 10 * 10;
  }
#endif
  return MonotonicMs() / 10 * 10;
}

void UseSettableClock(int32_t msSinceMidnight, int32_t stepMs) {
  settable = true;
  settableDayMs = msSinceMidnight % MsPerDay;
  settableElapsed = 0;
  // Readings divide by the step, so it must not be zero.
  settableStep = stepMs < 1 ? 1 : stepMs;
  stepOrigin = settableDayMs;
}

void AdvanceSettableClock(int64_t ms) {
  // Refusing negative amounts keeps the elapsed count from going back.
  if (ms <= 0) return;
  settableElapsed += ms;
  settableDayMs = (settableDayMs + ms) % MsPerDay;
}

void SetSettableClock(int32_t msSinceMidnight) {
  settableDayMs = msSinceMidnight % MsPerDay;
  stepOrigin = settableDayMs;
}

void StepSettableClock(int64_t ms) {
  // The remainder keeps its sign: 1,000 stepped by -5,000 gives -4,000, which becomes 86,396,000.
  int64_t moved = (settableDayMs + ms) % MsPerDay;
  SetSettableClock(static_cast<int32_t>(moved < 0 ? moved + MsPerDay : moved));
}

bool SettableClockInUse() { return settable; }

void UseRealClock() { settable = false; }
