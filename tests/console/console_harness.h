// SPDX-License-Identifier: MIT
#pragma once
// Helpers for the Console's tests: times of day, and a keyboard that counts
// and records how the wait loops use it, on top of the scripted keyboard.
// Its bound ends a runaway wait (exit code 99) instead of hanging the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"
#include "platform/scripted_keyboard.h"

constexpr int32_t At(int hours, int minutes, int seconds, int hundredths = 0) {
  return hours * 3'600'000 + minutes * 60'000 + seconds * 1000 + hundredths * 10;
}
constexpr int64_t MsOfDay = 86'400'000;
constexpr int RunawayExitCode = 99;

struct NapRecord {
  int32_t timeoutMs;
  int64_t startMonotonic;
  int32_t startReading;  // time of day when the nap began, in ms
};

// What the counting keyboard saw since UseCountingKeyboard.
struct KeyboardRecord {
  int polls = 0;                // every look at the input, with or without a wait
  std::vector<NapRecord> naps;  // only the polls that may wait
  int sleeps = 0;
  bool slept = false;
  int32_t firstSleepReading = 0;  // the moment the first timed wait began
  int64_t firstSleepMonotonic = 0;
};
inline KeyboardRecord Keyboard;
inline int PollLimit = 50'000;
inline int64_t MonotonicLimitMs = 4 * MsOfDay;

inline int32_t ReadingNow() {
  TimeOfDay t = ReadTimeOfDay();
  return At(t.hours, t.minutes, t.seconds, t.hundredths);
}

inline void StopRunaway() {
  if (Keyboard.polls + Keyboard.sleeps > PollLimit || MonotonicMs() > MonotonicLimitMs) {
    EndProgram(RunawayExitCode);
  }
}

inline void CountingPoll(int32_t timeoutMs) {
  ++Keyboard.polls;
  if (timeoutMs > 0) Keyboard.naps.push_back({timeoutMs, MonotonicMs(), ReadingNow()});
  StopRunaway();
  ScriptedKeyboardBackend().poll(timeoutMs);
}

inline void CountingSleep(int32_t ms) {
  ++Keyboard.sleeps;
  if (!Keyboard.slept) {
    Keyboard.slept = true;
    Keyboard.firstSleepReading = ReadingNow();
    Keyboard.firstSleepMonotonic = MonotonicMs();
  }
  StopRunaway();
  ScriptedKeyboardBackend().sleep(ms);
}

// Call after StartTestMachine: the scripted keys stay, the counts start at 0.
// A wait that neither sleeps nor looks at the keyboard (a loop spinning on
// the settable clock, which never moves by itself) cannot be stopped from
// here, so the alarm ends such a test instead of letting it hang.
inline void UseCountingKeyboard() {
  alarm(60);
  Keyboard = KeyboardRecord{};
  PollLimit = 50'000;
  MonotonicLimitMs = 4 * MsOfDay;
  UseInputBackend({CountingPoll, CountingSleep, nullptr});
}
