// SPDX-License-Identifier: MIT
#pragma once
// The time of day as the PC clock gives it, and a monotonic count of
// milliseconds for waits. Tests switch to a settable clock, which only moves
// when a test or a scripted wait moves it.
#include <cstdint>

struct TimeOfDay {
  uint8_t hours;       // 0-23
  uint8_t minutes;     // 0-59
  uint8_t seconds;     // 0-59
  uint8_t hundredths;  // 0-99
};

constexpr int32_t MsPerDay = 86'400'000;

TimeOfDay ReadTimeOfDay();  // local time
int64_t MonotonicMs();      // never goes back; unrelated to the time of day
// Elapsed milliseconds as the clock's readings move: in hundredths, or in
// the settable clock's steps. Never goes back, and counts the time the
// machine was suspended. What the limits are measured on, so that a step
// of the time of day (a clock set, a change of summer time) changes
// nothing about them.
int64_t ElapsedClockMs();

// The settable clock: a time of day in milliseconds since midnight, which
// advances (and wraps at midnight) only through AdvanceSettableClock. With a
// step above 10 ms, readings move in steps of that size from the time set,
// as the PC clock's 55 ms ticks do.
void UseSettableClock(int32_t msSinceMidnight, int32_t stepMs = 10);
void AdvanceSettableClock(int64_t ms);
void SetSettableClock(int32_t msSinceMidnight);  // a jump; monotonic time stays
void StepSettableClock(int64_t ms);              // the same, by ms either way
bool SettableClockInUse();
void UseRealClock();
