// SPDX-License-Identifier: MIT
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
// can change: until the clock's next minute or the deadline, whichever comes
// first, at most 60 s, and 0 once a limit is due at the next check.
int32_t WatchdogNapMs();
