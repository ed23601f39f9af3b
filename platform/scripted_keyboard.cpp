// SPDX-License-Identifier: MIT
#include "platform/scripted_keyboard.h"

#include <deque>

#include "platform/clock.h"

namespace {

struct ScriptedKey {
  int64_t dueMs;
  uint8_t code;
};
std::deque<ScriptedKey> script;

void DeliverDueKeys() {
  while (!script.empty() && script.front().dueMs <= MonotonicMs()) {
    QueueKeyCode(script.front().code);
    script.pop_front();
  }
}

void ScriptedPoll(int32_t timeoutMs) {
  DeliverDueKeys();
  if (QueuedKeyCount() > 0 || timeoutMs <= 0) return;
  int64_t wait = timeoutMs;
  if (!script.empty()) {
    int64_t untilDue = script.front().dueMs - MonotonicMs();
    if (untilDue < wait) wait = untilDue;
  }
  AdvanceSettableClock(wait);
  DeliverDueKeys();
}

void ScriptedSleep(int32_t ms) { AdvanceSettableClock(ms); }

}  // namespace

InputBackend ScriptedKeyboardBackend() { return {ScriptedPoll, ScriptedSleep, nullptr}; }

void StartScriptedKeyboard() {
  script.clear();
  ClearKeyQueue();
  UseInputBackend(ScriptedKeyboardBackend());
}

void ScriptKeys(std::string_view codes) { ScriptKeysAt(MonotonicMs(), codes); }

void ScriptKeysAt(int64_t dueMs, std::string_view codes) {
  for (char c : codes) script.push_back({dueMs, static_cast<uint8_t>(c)});
}

int ScriptedKeysLeft() { return static_cast<int>(script.size()); }
