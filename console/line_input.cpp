// SPDX-License-Identifier: MIT
#include "console/line_input.h"

#include "console/watchdog.h"
#include "platform/keyboard.h"

namespace {

constexpr uint8_t Bell = 7;
constexpr uint8_t Backspace = 8;
constexpr uint8_t Enter = 13;
constexpr uint8_t CtrlZ = 26;  // the script files' end mark
constexpr uint8_t Bar = '|';
constexpr uint8_t SmallDot = 250;  // what a bell is stored and shown as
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

// Whether a key read into a line is one that must never be stored: the
// first code (0) of a key without a character, whose scan code is then
// taken with it, or Ctrl-Z, which would end the file it is saved in.
bool NeverStored(uint8_t key) {
  if (key == CtrlZ) return true;
  if (key != 0) return false;
  if (KeyPressed()) {
    NoteKeyActivity();
    ReadKey();  // the scan code
  }
  return true;
}

// Acts on one key code; returns true when it ends the input (Enter).
bool HandleKey(ShortText& line, uint8_t key, uint8_t maximumLength, bool masked) {
  if (line.length >= maximumLength && key != Backspace && key != Enter) return false;
  if (key == Bell) key = SmallDot;
  if (key == Enter) return true;
  if (key == Backspace) {
    if (!line.Empty()) {
      line.DropLast();
      WritePipe("\x08 \x08");
    }
    return false;
  }
  line.Append(key);
  EchoStored(key, masked);
  return false;
}

// Takes one key if one is waiting, else naps until input comes or the
// watchdog's verdict may change, so waiting costs no processor while every
// check still sees what a loop turning without pause would see.
bool TakeWaitingKey(uint8_t& key) {
  if (!KeyPressed()) {
    NapForInput(WatchdogNapMs());
    return false;
  }
  // Every key read counts as activity, even one the line then ignores.
  NoteKeyActivity();
  key = ReadKey();
  return true;
}

}  // namespace

ShortText ReadLine(ReadMode mode, uint8_t maximumLength) {
  bool singleKey = mode == ReadMode::SingleKey;
  bool masked = mode == ReadMode::Masked;
  ShortText line;
  bool entered = false;
  do {
    uint8_t key = 0;
    CheckTimeLimits();  // ends the program when a limit is reached
    RunIdleHook();
    if (!TakeWaitingKey(key)) continue;
    // A menu key is a key: an extended one gives 0 and leaves its scan
    // code waiting. A line keeps characters only.
    if (!singleKey && NeverStored(key)) continue;
    entered = HandleKey(line, key, maximumLength, masked);
  } while (!entered && !(singleKey && line.length == maximumLength));
  return line;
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
