// SPDX-License-Identifier: MIT
#include "console/line_input.h"

#include "console/clicked_keys.h"
#include "console/line_editing.h"
#include "console/watchdog.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"

namespace {

constexpr uint8_t Bar = '|';
constexpr PipeLiteral PauseTrailer = NewLine + NewLine;

void EchoStored(uint8_t key, bool masked) {
  if (masked) {
    WritePipe("*");
  } else if (key == Bar) {
    WritePipe(ShownBar);
  } else {
    WritePipe(ShortText::OfByte(key));
  }
}

// An option key: stored and shown like a character, so that PromptKey sees
// the key as typed; returns true when it ends the input (Enter). A key
// without a character gives 0 here and leaves its scan code waiting, which
// the next key read takes as a key of its own.
bool HandleOptionKey(ShortText& line, uint8_t key, uint8_t maximumLength) {
  if (line.length >= maximumLength && key != Backspace && key != Enter) return false;
  if (key == Enter) return true;
  if (key == Backspace) {
    if (!line.Empty()) {
      line.DropLast();
      WritePipe("\x08 \x08");
    }
    return false;
  }
  key = StoredCharacter(key);
  line.Append(key);
  EchoStored(key, false);
  return false;
}

void WriteSteps(uint8_t byte, int count) {
  if (count > 0) WritePipe(RepeatByte(byte, count));
}

// Shows what a key changed in the echo of the line, the cursor standing
// where it stood before: back to the first changed cell, each changed cell
// as the echo shows it (a blank past the line's end), back to the cursor.
// Typing at the end writes just the character, Backspace at the end
// "\x08 \x08": what the echo wrote before the line could be edited.
void ShowEchoChange(const LineBeingTyped& typed, uint8_t oldCursor, EchoChange change,
                    bool masked) {
  WriteSteps(Backspace, oldCursor - change.from);
  for (int i = change.from; i < change.to; ++i) {
    if (i < typed.line.length) {
      EchoStored(typed.line[i], masked);
    } else {
      WritePipe(" ");
    }
  }
  WriteSteps(Backspace, change.to - typed.cursor);
}

// The edit that a key read into a line stands for. A key without a
// character is an edit (Left, Delete, ...) or nothing; neither of its codes
// is ever stored.
EditKey EditKeyOfTyped(uint8_t code) {
  if (code != 0) return EditKeyOfCode(code);
  if (!TypedCodeWaiting()) return EditKey::None;
  NoteKeyActivity();
  return EditKeyOfScanCode(ReadKey());
}

// A paste brings characters only: nothing in it edits the line or ends it.
// Line breaks, the other control characters (Tab apart) and Ctrl-Z become
// nothing.
EditKey EditKeyOfPasted(uint8_t code) {
  bool control = code < 32 || code == 127;
  return control && code != Tab ? EditKey::None : EditKey::Character;
}

struct Reading {
  bool singleKey;
  bool masked;
  uint8_t maximumLength;
  LineBeingTyped typed;
};

// Whether a key is awaited rather than text: an option prompt or a pause.
// Clicks and the wheel act only then; a paste never does.
bool AwaitsAKey(const Reading& reading) { return reading.singleKey || reading.maximumLength == 0; }

// The key that a mouse event stands for where a key is awaited, or -1.
int KeyOfMouse(const Reading& reading, const KeyEvent& event) {
  if (!AwaitsAKey(reading)) return -1;
  if (event.kind == KeyKind::Click) return KeyOfClickedCell(event.column, event.row);
  return KeyOfWheelTurn(event.kind == KeyKind::WheelForward);
}

bool EditWith(Reading& reading, EditKey key, uint8_t character) {
  if (key == EditKey::Enter) return true;
  uint8_t oldCursor = reading.typed.cursor;
  EchoChange change = ApplyEditKey(reading.typed, key, character, reading.maximumLength);
  ShowEchoChange(reading.typed, oldCursor, change, reading.masked);
  return false;
}

// Acts on a typed code (or the key of a click); true when input ends.
bool TakeCode(Reading& reading, uint8_t code) {
  if (reading.singleKey) return HandleOptionKey(reading.typed.line, code, reading.maximumLength);
  return EditWith(reading, EditKeyOfTyped(code), code);
}

bool TakeEvent(Reading& reading, const KeyEvent& event) {
  switch (event.kind) {
    case KeyKind::Typed: return TakeCode(reading, event.code);
    case KeyKind::Pasted:
      if (AwaitsAKey(reading)) return false;  // a paste at a prompt goes nowhere
      return EditWith(reading, EditKeyOfPasted(event.code), event.code);
    case KeyKind::Click:
    case KeyKind::WheelBack:
    case KeyKind::WheelForward: {
      int key = KeyOfMouse(reading, event);
      return key >= 0 && TakeCode(reading, static_cast<uint8_t>(key));
    }
  }
  return false;
}

// Takes one event if one is waiting, else naps until input comes or the
// watchdog's verdict may change, so waiting costs no processor while every
// check still sees what a loop turning without pause would see.
// The nap itself takes in what has arrived, so no look without waiting
// comes first: one poll a key.
bool TakeWaitingEvent(KeyEvent& event) {
  if (!KeyQueued()) {
    NapForInput(WatchdogNapMs());
    return false;
  }
  // Every key read counts as activity, even one the line then ignores.
  NoteKeyActivity();
  event = ReadKeyEvent();
  return true;
}

}  // namespace

ShortText ReadLine(ReadMode mode, uint8_t maximumLength) {
  Reading reading{mode == ReadMode::SingleKey, mode == ReadMode::Masked, maximumLength, {}};
  bool entered = false;
  do {
    KeyEvent event;
    CheckTimeLimits();  // ends the program when a limit is reached
    RunIdleHook();
    if (TakeWaitingEvent(event)) entered = TakeEvent(reading, event);
  } while (!entered && !(reading.singleKey && reading.typed.line.length == maximumLength));
  return reading.typed.line;
}

uint8_t PromptKey() {
  ShortText answer = ReadLine(ReadMode::SingleKey, 1);
  // The key is shown again in the cell of its echo, with the cursor after it.
  if (!answer.Empty()) WritePipe("\x08 \x08");
  WritePipe(answer);
  return answer.Empty() ? Enter : answer[0];
}

void PauseForEnter(PipeText prompt) {
  WritePipe(prompt);
  ReadLine(ReadMode::Echo, 0);  // nothing can be stored, so only Enter ends it
  WritePipe(PauseTrailer);
}

ShortText UpperText(ShortText text) {
  for (int i = 0; i < text.length; ++i) {
    if (text.bytes[i] >= 'a' && text.bytes[i] <= 'z')
      text.bytes[i] = static_cast<uint8_t>(text.bytes[i] - 32);
  }
  return text;
}
