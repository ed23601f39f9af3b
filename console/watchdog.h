#pragma once
// The idle limit and the time limit, polled by every wait for input; the
// Console's start-up values and its exit step.
#include <cstdint>

#include "console/pipe_output.h"

extern int32_t TimeLimitMinutes;
extern uint16_t IdleLimitMinutes;
extern bool IdleCheckOn;
extern int32_t IdleMinutes;
extern int32_t LastLimitSeen;
extern int32_t Deadline;
extern int32_t WindowEnd;
extern int32_t LastReading;
extern void (*IdleHook)();
extern void (*ExpiryHook)();

void InitConsole();
void ConsoleExitStep();
void CheckTimeLimits();
[[noreturn]] void EndOnTimeout();
void WaitMilliseconds(int32_t ms);
int32_t ClockMs();

// How long a wait for input may nap before the verdict of CheckTimeLimits
// can change: until the minute that brings the idle count to its limit or
// the deadline, whichever comes first, at most 12 hours, and 0 once a check
// has something to do at once. A check counts every change of minute since
// the one before, so one nap may span many minutes.
int32_t WatchdogNapMs();
