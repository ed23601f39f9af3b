// SPDX-License-Identifier: MIT
#pragma once
// The idle limit and the time limit, polled by every wait for input.
#include <cstdint>

// The start values: a limit of one day, ten idle minutes, hooks that do
// nothing, and no reading seen yet.
void ResetWatchdog();
// Ends the program through EndOnTimeout once a limit is reached.
void CheckTimeLimits();
[[noreturn]] void EndOnTimeout();
// Every key read is activity: the idle count starts again from 0.
void NoteKeyActivity();
// Called by the wait loops on every turn, after CheckTimeLimits.
void RunIdleHook();
void WaitMilliseconds(int32_t ms);
int32_t ClockMs();

// How long a wait for input may nap before the verdict of CheckTimeLimits
// can change: until the minute that brings the idle count to its limit or
// the deadline, whichever comes first, at most 12 hours, and 0 once a check
// has something to do at once. A check counts every change of the reading's
// minute since the one before, so one nap may span many minutes.
int32_t WatchdogNapMs();

// The settings after ResetWatchdog; nothing in the program changes them.
void SetTimeLimit(int32_t minutes);  // above 1440 is taken as 1440; 0 turns both limits off
void SetIdleCheck(bool on);
void SetIdleHook(void (*hook)());
void SetExpiryHook(void (*hook)());  // called after "Time expired!" and its wait

// The watchdog's state as the last check left it, to be read, not kept.
// Readings are milliseconds: the time of day of the first check, carried
// on by elapsed time (not wrapped at midnight), so a step of the clock
// changes none of them.
struct WatchdogView {
  int32_t timeLimitMinutes;
  uint16_t idleLimitMinutes;
  bool idleCheckOn;
  int32_t idleMinutes;    // changes of the reading's minute since the last key
  int32_t lastLimitSeen;  // the limit the deadline was computed for
  int64_t deadline;       // the reading from which the time limit is reached
  int64_t lastReading;
};
WatchdogView ViewWatchdog();
