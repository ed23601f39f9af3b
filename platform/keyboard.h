// SPDX-License-Identifier: MIT
#pragma once
// The PC keyboard: a queue of key codes. A key with a character is one code,
// its byte; a key without one is two codes, 0 and then its scan code. Codes
// come from an input backend: the terminal presenter in the program, the
// scripted keyboard in tests.
#include <cstdint>

bool KeyPressed();  // never waits (it may look for new input without waiting)
uint8_t ReadKey();  // waits until a code is there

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
