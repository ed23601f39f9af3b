// SPDX-License-Identifier: MIT
#pragma once
// Terminal bytes to PC key codes. Pure: a decoder's state, the bytes and
// the moment they arrived go in, keys come out through a sink; no clock, no
// I/O, no state of its own, and it never waits. The moment matters only for telling Esc from the
// start of a sequence: a terminal sends a whole sequence in one write, so its bytes arrive within a
// few milliseconds, while a person who types Esc and then
// "[" takes far longer.
//
// Keys with a character: printable ASCII as itself, Enter (CR or LF) 13,
// Backspace (DEL or BS) 8, Tab 9, Ctrl-letter 1-26, Esc 27, a UTF-8
// character of the PC character set's upper half as its byte (others are
// dropped), or in another set a byte of it that the PC set has. Keys without
// one are extended: arrows, Home/End, PgUp/PgDn, Ins/Del, F1-F12 with Shift,
// Ctrl and Alt as the PC keyboard numbers them, Shift-Tab 15, Alt-letter
// (Esc and the letter) the letter's scan code, Alt-1..Alt-0 120-129.
// Sequences it does not know are dropped whole, and so are mouse reports,
// both "Esc [ M" with three bytes and "Esc [ < ... M", unless the decoder is
// told that the program asked for them: then an SGR report of a left click
// or a wheel turn is delivered as such.
//
// A bracketed paste ("Esc [ 200 ~" ... "Esc [ 201 ~") is decoded like typed
// bytes, each key marked as pasted. A paste whose end never comes ends once
// no byte has come for PasteQuietMs, so that typing is never taken for one.
#include <cstddef>
#include <cstdint>

constexpr int64_t EscapeDelayMs = 25;
constexpr int64_t PasteQuietMs = 1000;

enum class DecodedKind : uint8_t { Key, Pasted, Click, WheelBack, WheelForward };

struct DecodedKey {
  bool extended;  // a key without a character: code is its scan code
  uint8_t code;
  DecodedKind kind = DecodedKind::Key;
  int column = 0;  // of a click: the terminal's cell, 1-based
  int row = 0;
};
using KeySink = void (*)(DecodedKey key);

constexpr int KeyDecoderCapacity = 16;

// What one stream of bytes has left unfinished: the start of a sequence or
// of a UTF-8 character, held back until it ends. held[0] is Esc or a UTF-8
// lead byte; a sequence longer than the buffer is discarded up to its final
// byte. A new decoder (KeyDecoder{}) holds nothing.
struct KeyDecoder {
  uint8_t held[KeyDecoderCapacity] = {};
  int heldCount = 0;
  int64_t heldSinceMs = 0;
  bool discarding = false;
  // In a locale whose character set is not UTF-8: the PC byte of each
  // byte 0x80-0xFF typed (-1: none); null in UTF-8.
  const int16_t* singleByteSet = nullptr;
  bool mouseReports = false;  // the program turned the mouse on: reports count
  bool pasting = false;       // inside a bracketed paste
  int64_t pastedLastMs = 0;   // when the paste's last bytes came
};

// Decodes bytes that arrived at nowMs. The start of a sequence is held back
// until its end arrives (in this call or a later one) or its time is up.
void DecodeTerminalBytes(KeyDecoder& decoder, const uint8_t* bytes, size_t count, int64_t nowMs,
                         KeySink deliver);

// Resolves what is held back once EscapeDelayMs have passed since it came:
// a lone Esc becomes 27, an unfinished sequence is dropped.
void SettleKeyDecoder(KeyDecoder& decoder, int64_t nowMs, KeySink deliver);

// Milliseconds from nowMs until SettleKeyDecoder has something to resolve:
// 0 when it has now, -1 when nothing is held back.
int64_t KeyDecoderWaitMs(const KeyDecoder& decoder, int64_t nowMs);
