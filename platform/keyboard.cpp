// SPDX-License-Identifier: MIT
#include "platform/keyboard.h"

#include "platform/clock.h"
#include "platform/scripted_keyboard.h"

namespace {

// Ample for a paste into the terminal; codes past it are dropped, as a full
// PC keyboard buffer drops keys.
constexpr int QueueCapacity = 4096;
// A ring buffer: queueHead is the index of the oldest event, and the queueCount events from there
// on are live, wrapping from the last slot to the first.
KeyEvent queue[QueueCapacity];
int queueHead = 0;
int queueCount = 0;

// Stays in use until UseInputBackend puts another in its place.
InputBackend backend = ScriptedKeyboardBackend();

}  // namespace

void (*AfterKeyRead)() = nullptr;

namespace {
uint32_t keysTyped = 0;
int64_t lastKeyTypedElapsed = 0;
}  // namespace

void NoteKeyTyped() {
  ++keysTyped;
  lastKeyTypedElapsed = ElapsedClockMs();
}
uint32_t KeysTypedCount() { return keysTyped; }
int64_t LastKeyTypedElapsedMs() { return lastKeyTypedElapsed; }

void QueueKeyEvent(const KeyEvent& event) {
  if (queueCount == QueueCapacity) return;
  // With the head at 4095 and two events held, the next one goes to slot (4095 + 2) % 4096 = 1.
  queue[(queueHead + queueCount) % QueueCapacity] = event;
  ++queueCount;
}

void QueueKeyCode(uint8_t code) { QueueKeyEvent({KeyKind::Typed, code, 0, 0}); }

void QueueExtendedKey(uint8_t scanCode) {
  QueueKeyCode(0);
  QueueKeyCode(scanCode);
}

void ClearKeyQueue() {
  queueHead = 0;
  queueCount = 0;
}

int QueuedKeyCount() { return queueCount; }

bool KeyPressed() {
  if (queueCount == 0) backend.poll(0);
  return queueCount > 0;
}

bool KeyQueued() { return queueCount > 0; }

KeyEvent ReadKeyEvent() {
  while (queueCount == 0) backend.poll(60'000);
  KeyEvent event = queue[queueHead];
  queueHead = (queueHead + 1) % QueueCapacity;
  --queueCount;
  // Runs once the event is out of the ring and copied, so a hook that queues or clears events does
  // not change what is returned.
  if (AfterKeyRead != nullptr) AfterKeyRead();
  return event;
}

uint8_t ReadKey() { return ReadKeyEvent().code; }

// KeyPressed has to come first: it may fill an empty queue, and only its true result makes the
// slot at queueHead a live event.
bool TypedCodeWaiting() { return KeyPressed() && queue[queueHead].kind == KeyKind::Typed; }

void NapForInput(int32_t ms) {
  // An event already queued skips the backend altogether, and a negative ms becomes a poll that
  // does not wait.
  if (queueCount == 0) backend.poll(ms < 0 ? 0 : ms);
}

void SleepMilliseconds(int32_t ms) {
  if (ms > 0) backend.sleep(ms);
}

void ShowScreenNow() {
  if (backend.present != nullptr) backend.present();
}

void UseInputBackend(const InputBackend& newBackend) { backend = newBackend; }
