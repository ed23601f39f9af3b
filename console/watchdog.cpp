#include "console/watchdog.h"

#include <algorithm>

#include "console/line_input.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"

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

namespace {

constexpr int32_t MsPerMinute = 60'000;
constexpr int32_t MinutesPerDay = 1440;
constexpr int32_t MaxLimitMinutes = 1440;
// The longest nap: well short of a day, so that the changes of minute
// between two checks can be told from the two readings.
constexpr int32_t LongestNapMs = 12 * 60 * MsPerMinute;
// Readings lag the time that passed by up to a tick of the clock.
constexpr int64_t ReadingLagMs = 1000;
// A target past this reading falls on the next day. Subtracting it rather
// than a whole day puts the target 10 ms after the same time of day.
constexpr int32_t LastReadingOfDay = 86'399'990;
// No reading of the day lies in this minute; the first check counts a change.
constexpr int32_t NoReading = 2'147'483'647;

ExitHandler exitProcBeforeConsole = nullptr;
int64_t lastCheckMs = 0;  // monotonic time of the previous check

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

// The changes of minute a loop checking without pause would have counted
// one by one since the previous check: the minutes from its reading to r,
// but no more than the time that passed can hold, so that a clock set
// forward or back counts as one change, as such a loop sees it.
int32_t MinuteChangesSince(int32_t r, int64_t now) {
  if (LastReading == NoReading) return 1;
  int32_t passed = (r / MsPerMinute - LastReading / MsPerMinute + MinutesPerDay) % MinutesPerDay;
  int64_t possible = (now - lastCheckMs + ReadingLagMs) / MsPerMinute + 1;
  return passed < possible ? passed : static_cast<int32_t>(possible);
}

}  // namespace

void InitConsole() {
  exitProcBeforeConsole = ExitProc;
  ExitProc = ConsoleExitStep;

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
  PausePrompt = "|e|\x0e"
                "Press |9[|\x0b"
                "ENTER|9] |\x0e"
                "to continue...";
  PauseTrailer = "|e|e";
  SavedCursorShape[0] = 0;
  SavedCursorShape[1] = 0;
}

// Hands the exit chain on to the handler that was current before the Console.
void ConsoleExitStep() { ExitProc = exitProcBeforeConsole; }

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
  int64_t now = MonotonicMs();
  if (r / MsPerMinute != LastReading / MsPerMinute) IdleMinutes += MinuteChangesSince(r, now);
  LastReading = r;
  lastCheckMs = now;
}

void EndOnTimeout() {
  WritePipe("|\x0c"
            "Time expired!|e");
  WaitMilliseconds(3000);
  ExpiryHook();
  EndProgram(0);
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

// A check's verdict depends on the idle count reaching its limit and on
// whether the reading lies in Deadline..WindowEnd. A check counts every
// change of minute since the one before, so a turn may nap until the minute
// that brings the idle count to its limit or until the deadline, whichever
// comes first, and not at all while a check has something to do at once: a
// new deadline to compute, a minute still to count, a reading that fell
// below WindowEnd, or a limit due.
int32_t WatchdogNapMs() {
  if (TimeLimitMinutes > MaxLimitMinutes || TimeLimitMinutes != LastLimitSeen) return 0;
  bool limitsOn = TimeLimitMinutes != 0;
  if (IdleLimitReached()) {
    // The check reads Deadline in place of the clock: with the limits on it
    // ends the program; with them off nothing it does depends on the time.
    return limitsOn ? 0 : LongestNapMs;
  }
  int32_t r = ClockMs();
  if (r / MsPerMinute != LastReading / MsPerMinute) return 0;
  if (WindowEnd < MsPerDay && r < WindowEnd) return 0;
  if (limitsOn && Deadline <= r && r < WindowEnd) return 0;
  if (!limitsOn) return LongestNapMs;
  int64_t nap = LongestNapMs;
  if (IdleCheckOn) {
    int64_t minutesLeft = IdleLimitMinutes - IdleMinutes;
    nap = std::min(nap, MsPerMinute - r % MsPerMinute + (minutesLeft - 1) * MsPerMinute);
  }
  // A next-day deadline (WindowEnd below a day) comes after midnight.
  int64_t untilDeadline = WindowEnd == MsPerDay ? Deadline - r : MsPerDay - r + Deadline;
  return static_cast<int32_t>(std::min(nap, untilDeadline));
}
