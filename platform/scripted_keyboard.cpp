// SPDX-License-Identifier: MIT
#include "platform/scripted_keyboard.h"

#include <deque>

#include "platform/clock.h"

namespace {

// Plays scripted events into the keyboard queue by the clock. The Script functions append to one
// deque, ScriptedPoll moves the events that are due from its front into the queue, and
// StartScriptedKeyboard empties both and installs the backend. Events have to be scripted in order
// of time, since only the front is looked at.
struct ScriptedKey {
  int64_t dueMs;
  KeyEvent event;
};
std::deque<ScriptedKey> script;

void DeliverDueKeys() {
  // An event due at 500 holds back one behind it due at 100 until the clock reaches 500.
  while (!script.empty() && script.front().dueMs <= MonotonicMs()) {
    QueueKeyEvent(script.front().event);
    script.pop_front();
  }
}

void ScriptedPoll(int32_t timeoutMs) {
  DeliverDueKeys();
  // Input already queued ends the poll before the clock moves.
  if (QueuedKeyCount() > 0 || timeoutMs <= 0) return;
  int64_t wait = timeoutMs;
  if (!script.empty()) {
    int64_t untilDue = script.front().dueMs - MonotonicMs();
    // With a timeout of 60000 and the next event due in 200, the clock moves on by 200 only, and
    // the second delivery then finds it due.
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
  for (char c : codes) script.push_back({dueMs, {KeyKind::Typed, static_cast<uint8_t>(c), 0, 0}});
}

void ScriptPaste(std::string_view characters) { ScriptPasteAt(MonotonicMs(), characters); }

void ScriptPasteAt(int64_t dueMs, std::string_view characters) {
  for (char c : characters)
    script.push_back({dueMs, {KeyKind::Pasted, static_cast<uint8_t>(c), 0, 0}});
}

void ScriptClick(int column, int row) { ScriptClickAt(MonotonicMs(), column, row); }

void ScriptClickAt(int64_t dueMs, int column, int row) {
  script.push_back(
      {dueMs, {KeyKind::Click, 0, static_cast<uint8_t>(column), static_cast<uint8_t>(row)}});
}

void ScriptWheel(KeyKind direction) { script.push_back({MonotonicMs(), {direction, 0, 0, 0}}); }

int ScriptedKeysLeft() { return static_cast<int>(script.size()); }
