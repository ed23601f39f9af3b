// SPDX-License-Identifier: MIT
#include "terminal/keys.h"

#include "platform/key_codes.h"
#include "terminal/glyphs.h"
#include "terminal/key_table.h"

namespace {

// One call's work: the decoder it changes and where its keys go.
class Pass {
 public:
  Pass(KeyDecoder& decoder, KeySink deliver) : d(decoder), sink(deliver) {}
  void DecodeByte(uint8_t byte, int64_t nowMs);
  void Settle();

 private:
  KeyDecoder& d;
  KeySink sink;

  DecodedKind KeyKind() const { return d.pasting ? DecodedKind::Pasted : DecodedKind::Key; }
  void Deliver(uint8_t code) { sink(DecodedKey{false, code, KeyKind()}); }
  void DeliverExtended(uint8_t scanCode) { sink(DecodedKey{true, scanCode, KeyKind()}); }
  void Forget();
  void Hold(uint8_t byte, int64_t nowMs);
  void DecodePlain(uint8_t byte, int64_t nowMs);
  bool ReadParameters(int first, int last, int numbers[2]) const;
  void FinishMouseReport(uint8_t finalByte);
  void DeliverNamedKey(NamedKey key, int modifier);
  void FinishCsi(uint8_t finalByte);
  void FinishSs3(uint8_t finalByte);
  void AbandonEscape(uint8_t byte, int64_t nowMs);
  void DecodeEscaped(uint8_t byte, int64_t nowMs);
  bool IsX10MouseReport() const { return d.heldCount >= 3 && d.held[2] == 'M'; }
  void HoldMouseReportByte(uint8_t byte, int64_t nowMs);
  void DecodeUtf8(uint8_t byte, int64_t nowMs);
};

void Pass::Forget() {
  d.heldCount = 0;
  d.discarding = false;
}

void Pass::Hold(uint8_t byte, int64_t nowMs) {
  if (d.heldCount == 0) d.heldSinceMs = nowMs;
  if (d.heldCount == KeyDecoderCapacity) {
    d.discarding = true;
  } else {
    d.held[d.heldCount++] = byte;
  }
}

// A byte outside any sequence.
void Pass::DecodePlain(uint8_t byte, int64_t nowMs) {
  if (byte >= 0x80 && d.singleByteSet != nullptr) {
    int pcByte = d.singleByteSet[byte - 0x80];
    if (pcByte >= 0) Deliver(static_cast<uint8_t>(pcByte));
    return;
  }
  if (byte == Esc || (byte >= 0xC2 && byte <= 0xF4)) {
    Hold(byte, nowMs);
  } else if (byte >= 0x80) {
    // A UTF-8 continuation without its lead, or a byte UTF-8 never uses.
  } else if (byte == '\r' || byte == '\n') {
    Deliver(Enter);
  } else if (byte == 0x7F || byte == 0x08) {
    Deliver(Backspace);
  } else if (byte == 0x00) {
    DeliverExtended(3);  // Ctrl-@, as the PC gives it
  } else {
    Deliver(byte);
  }
}

// The numbers of a CSI or SS3 sequence between its introducer and final
// byte ("1;5"). False for a private or unusual form that no key sends.
bool Pass::ReadParameters(int first, int last, int numbers[2]) const {
  numbers[0] = numbers[1] = 0;
  int index = 0;
  for (int i = first; i < last; ++i) {
    uint8_t byte = d.held[i];
    if (byte == ';') {
      if (++index > 1) return false;
    } else if (byte >= '0' && byte <= '9') {
      numbers[index] = numbers[index] * 10 + (byte - '0');
      if (numbers[index] > 999) return false;
    } else {
      return false;
    }
  }
  return true;
}

void Pass::DeliverNamedKey(NamedKey key, int modifier) {
  uint8_t scanCode = ScanCodeOf(key, modifier == 0 ? 1 : modifier);
  if (scanCode != 0) DeliverExtended(scanCode);
}

// "Esc [ < button ; column ; row M" (a press; "m" is a release). Only a
// left click without Shift, Alt or Ctrl and the wheel's two turns count.
void Pass::FinishMouseReport(uint8_t finalByte) {
  constexpr int LeftButton = 0;
  constexpr int WheelUp = 64;
  constexpr int WheelDown = 65;
  int numbers[3] = {0, 0, 0};
  int index = 0;
  for (int i = 3; i < d.heldCount; ++i) {
    uint8_t byte = d.held[i];
    if (byte == ';') {
      if (++index > 2) return;
    } else if (byte >= '0' && byte <= '9') {
      numbers[index] = numbers[index] * 10 + (byte - '0');
      if (numbers[index] > 9999) return;
    } else {
      return;
    }
  }
  if (d.discarding || !d.mouseReports || finalByte != 'M' || index != 2) return;
  if (numbers[1] < 1 || numbers[2] < 1) return;  // cells count from 1
  DecodedKey event{false, 0, DecodedKind::Click, numbers[1], numbers[2]};
  if (numbers[0] == WheelUp) {
    event.kind = DecodedKind::WheelBack;
  } else if (numbers[0] == WheelDown) {
    event.kind = DecodedKind::WheelForward;
  } else if (numbers[0] != LeftButton) {
    return;
  }
  sink(event);
}

// "Esc [ params final".
void Pass::FinishCsi(uint8_t finalByte) {
  if (d.heldCount == 3 && d.held[2] == '[') {  // the Linux console's F1-F5
    if (finalByte >= 'A' && finalByte <= 'E') DeliverNamedKey(NamedKey(KeyF1 + finalByte - 'A'), 1);
    return;
  }
  if (d.heldCount >= 3 && d.held[2] == '<') {
    FinishMouseReport(finalByte);
    return;
  }
  int numbers[2];
  if (d.discarding || !ReadParameters(2, d.heldCount, numbers)) return;
  constexpr int PasteStart = 200;
  constexpr int PasteEnd = 201;
  if (finalByte == '~' && (numbers[0] == PasteStart || numbers[0] == PasteEnd)) {
    d.pasting = numbers[0] == PasteStart;
    return;
  }
  if (finalByte == 'Z') {
    DeliverExtended(ScanShiftTab);
  } else if (finalByte == '~') {
    DeliverNamedKey(KeyOfTildeNumber(numbers[0]), numbers[1]);
  } else {
    DeliverNamedKey(KeyOfFinalByte(finalByte), numbers[1]);
  }
}

// "Esc O final", some terminals with a modifier digit before the final.
void Pass::FinishSs3(uint8_t finalByte) {
  int numbers[2];
  if (d.discarding || !ReadParameters(2, d.heldCount, numbers)) return;
  int keypad = KeypadCharacterOf(finalByte);
  if (keypad >= 0) {
    Deliver(keypad == '\r' ? Enter : static_cast<uint8_t>(keypad));
  } else {
    DeliverNamedKey(KeyOfFinalByte(finalByte), numbers[0]);
  }
}

// The sequence cannot go on with this byte: the bytes held were a key of
// their own (Esc alone, Alt-[, Alt-O) or a broken sequence, dropped.
void Pass::AbandonEscape(uint8_t byte, int64_t nowMs) {
  bool justIntroduced = d.heldCount == 2 && !d.discarding;
  uint8_t introducer = d.held[1];
  Forget();
  if (justIntroduced && introducer == 'O') {
    DeliverExtended(AltScanCodeOf('O'));
  } else if (justIntroduced) {
    Deliver(Esc);
    Deliver(introducer);
  }
  DecodeByte(byte, nowMs);
}

// "Esc [ M" and three bytes, each 32 more than a button or a coordinate,
// any value at all: a mouse report of the oldest kind, which a program
// before this one may have left switched on. Dropped whole; cut short, it
// is dropped once the delay is over like any unfinished sequence.
void Pass::HoldMouseReportByte(uint8_t byte, int64_t nowMs) {
  constexpr int ReportLength = 6;
  Hold(byte, nowMs);
  if (d.heldCount == ReportLength) Forget();
}

void Pass::DecodeEscaped(uint8_t byte, int64_t nowMs) {
  if (d.heldCount == 1) {
    uint8_t altCode = AltScanCodeOf(byte);
    if (byte == '[' || byte == 'O') {
      Hold(byte, nowMs);
    } else if (altCode != 0) {
      Forget();
      DeliverExtended(altCode);
    } else {
      Forget();
      Deliver(Esc);
      DecodeByte(byte, nowMs);
    }
    return;
  }
  bool csi = d.held[1] == '[';
  if (csi && ((d.heldCount == 2 && byte == 'M') || IsX10MouseReport())) {
    HoldMouseReportByte(byte, nowMs);
    return;
  }
  // "Esc [ [" starts the Linux console's F1-F5; its next byte is the last.
  bool linuxFunctionKeyStart = csi && d.heldCount == 2 && byte == '[';
  bool linuxFunctionKey = csi && d.heldCount == 3 && d.held[2] == '[';
  bool parameter = byte >= 0x20 && byte <= 0x3F && !linuxFunctionKey;
  if (parameter || linuxFunctionKeyStart) {
    Hold(byte, nowMs);
  } else if (byte >= 0x40 && byte <= 0x7E) {
    if (csi) {
      FinishCsi(byte);
    } else {
      FinishSs3(byte);
    }
    Forget();
  } else {
    AbandonEscape(byte, nowMs);
  }
}

int Utf8Length(uint8_t lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2; }

void Pass::DecodeUtf8(uint8_t byte, int64_t nowMs) {
  if (byte < 0x80 || byte > 0xBF) {
    Forget();  // a character cut short: dropped
    DecodeByte(byte, nowMs);
    return;
  }
  Hold(byte, nowMs);
  int length = Utf8Length(d.held[0]);
  if (d.heldCount < length) return;
  char32_t codePoint = d.held[0] & (0x7F >> length);
  for (int i = 1; i < length; ++i) codePoint = (codePoint << 6) | (d.held[i] & 0x3F);
  Forget();
  const char32_t shortest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < shortest[length]) return;  // an overlong form
  int byteOfCharacter = Cp437ByteOf(codePoint);
  if (byteOfCharacter >= 0) Deliver(static_cast<uint8_t>(byteOfCharacter));
}

void Pass::DecodeByte(uint8_t byte, int64_t nowMs) {
  if (d.heldCount == 0) {
    DecodePlain(byte, nowMs);
  } else if (d.held[0] == Esc) {
    DecodeEscaped(byte, nowMs);
  } else {
    DecodeUtf8(byte, nowMs);
  }
}

// What is held back is due: a lone Esc becomes 27, Esc and an introducer
// are keys of their own, an unfinished sequence or character is dropped.
void Pass::Settle() {
  bool escape = d.held[0] == Esc && !d.discarding;
  int count = d.heldCount;
  uint8_t introducer = count >= 2 ? d.held[1] : 0;
  Forget();
  if (!escape || count > 2) return;
  if (count == 1) {
    Deliver(Esc);
  } else if (introducer == 'O') {
    DeliverExtended(AltScanCodeOf('O'));
  } else {
    Deliver(Esc);
    Deliver(introducer);
  }
}

}  // namespace

void DecodeTerminalBytes(KeyDecoder& decoder, const uint8_t* bytes, size_t count, int64_t nowMs,
                         KeySink deliver) {
  SettleKeyDecoder(decoder, nowMs, deliver);
  // A paste arrives in one go; after a quiet spell its end was lost.
  if (decoder.pasting && nowMs - decoder.pastedLastMs >= PasteQuietMs) decoder.pasting = false;
  Pass pass(decoder, deliver);
  for (size_t i = 0; i < count; ++i) pass.DecodeByte(bytes[i], nowMs);
  if (decoder.pasting) decoder.pastedLastMs = nowMs;
}

void SettleKeyDecoder(KeyDecoder& decoder, int64_t nowMs, KeySink deliver) {
  if (KeyDecoderWaitMs(decoder, nowMs) != 0) return;
  Pass(decoder, deliver).Settle();
}

int64_t KeyDecoderWaitMs(const KeyDecoder& decoder, int64_t nowMs) {
  if (decoder.heldCount == 0) return -1;
  int64_t left = decoder.heldSinceMs + EscapeDelayMs - nowMs;
  return left > 0 ? left : 0;
}
