// SPDX-License-Identifier: MIT
#pragma once
// The PC keyboard: a queue of key codes. A key with a character is one code,
// its byte; a key without one is two codes, 0 and then its scan code. Codes
// come from an input backend: the terminal presenter in the program, the
// scripted keyboard in tests.
//
// Beside the typed codes the queue holds what a terminal of today sends as
// well: the characters of a paste, each marked as pasted so that only a line
// being typed takes them, and mouse clicks and wheel turns at a cell of the
// screen, which the Console turns into the key of the option shown there.
#include <cstdint>

enum class KeyKind : uint8_t {
  Typed,         // code: a key code as above
  Pasted,        // code: a character of a paste
  Click,         // column, row: the cell clicked, 1-based
  WheelBack,     // the wheel turned up, towards what came before
  WheelForward,  // the wheel turned down
};
struct KeyEvent {
  KeyKind kind = KeyKind::Typed;
  uint8_t code = 0;
  uint8_t column = 0;
  uint8_t row = 0;
};

bool KeyPressed();        // never waits (it may look for new input without waiting)
bool KeyQueued();         // never waits, never looks: a key already taken in is waiting
uint8_t ReadKey();        // waits until a code is there; the code of ReadKeyEvent
KeyEvent ReadKeyEvent();  // waits until an event is there
// Whether the next event in the queue is a typed code (the scan code after
// a 0 is one). Never waits.
bool TypedCodeWaiting();

// The wait loops' nap: brings the terminal up to date and waits at most ms
// for input to arrive. Returns early on input; costs no processor.
void NapForInput(int32_t ms);
// A pause that does not look at the keyboard.
void SleepMilliseconds(int32_t ms);
// Brings the terminal up to date now, without waiting: for a screen that
// must be seen before work that takes a while (reading the files).
void ShowScreenNow();

// Every key typed, whether or not it reaches the queue (keys typed behind
// the "terminal too small" notice do not): the idle limit counts them all.
void NoteKeyTyped();
uint32_t KeysTypedCount();
// ElapsedClockMs when the last of them was typed: a key that goes no further
// does not end a nap, so the idle count learns its moment from here.
int64_t LastKeyTypedElapsedMs();

void QueueKeyCode(uint8_t code);
void QueueExtendedKey(uint8_t scanCode);  // 0, then the scan code
void QueueKeyEvent(const KeyEvent& event);
void ClearKeyQueue();
int QueuedKeyCount();

struct InputBackend {
  // Brings the terminal up to date, then waits up to timeoutMs (0: not at
  // all) for input and queues the key codes that arrived.
  void (*poll)(int32_t timeoutMs);
  // Brings the terminal up to date, then waits ms without reading input.
  void (*sleep)(int32_t ms);
  // Brings the terminal up to date; nullptr where there is no terminal.
  void (*present)();
};
void UseInputBackend(const InputBackend& backend);

// Called after every key code that ReadKey hands out; tests use it to check
// the screen after each key.
extern void (*AfterKeyRead)();
