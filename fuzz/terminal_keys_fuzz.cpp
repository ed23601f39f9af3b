// SPDX-License-Identifier: MIT
// The terminal key decoder on any bytes with any timing. What comes out
// must be PC key codes the program can take: a key with a character is one
// code other than 0 (a 0 would be read as the start of an extended key), an
// extended key has a scan code the PC keyboard gives. Nothing is held back
// once the escape delay has passed, and how the bytes were cut into reads
// matters not at all while they arrive at the same moment. With mouse
// reports asked for, a click names a cell counted from 1 and a wheel turn
// carries no code.
#include <fuzzer/FuzzedDataProvider.h>

#include <bitset>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "terminal/key_table.h"
#include "terminal/keys.h"

namespace {

std::vector<DecodedKey> delivered;
void Collect(DecodedKey key) { delivered.push_back(key); }

// Every scan code the key tables can give, and 3 (Ctrl-@) and 15 (Shift-Tab).
std::bitset<256> KnownScanCodes() {
  std::bitset<256> known;
  for (int key = KeyUp; key < NamedKeyCount; ++key) {
    for (int modifier = 1; modifier <= 16; ++modifier) {
      known.set(ScanCodeOf(NamedKey(key), modifier));
    }
  }
  for (int character = 1; character < 256; ++character) {
    known.set(AltScanCodeOf(static_cast<uint8_t>(character)));
  }
  known.reset(0);
  known.set(3);
  known.set(15);
  return known;
}

void CheckKeys(const std::vector<DecodedKey>& keys) {
  static const std::bitset<256> known = KnownScanCodes();
  for (const DecodedKey& key : keys) {
    bool mouse = key.kind == DecodedKind::Click || key.kind == DecodedKind::WheelBack ||
                 key.kind == DecodedKind::WheelForward;
    if (mouse) {
      FUZZ_CHECK(key.code == 0 && !key.extended, "a mouse event with a key code %d", key.code);
      if (key.kind == DecodedKind::Click)
        FUZZ_CHECK(key.column >= 1 && key.row >= 1 && key.column <= 9999 && key.row <= 9999,
                   "a click at %d, %d", key.column, key.row);
    } else if (key.extended) {
      FUZZ_CHECK(known.test(key.code), "extended key with scan code %d", key.code);
    } else {
      FUZZ_CHECK(key.code != 0, "a character key delivered as 0");
    }
  }
}

bool SameKeys(const std::vector<DecodedKey>& a, const std::vector<DecodedKey>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].extended != b[i].extended || a[i].code != b[i].code || a[i].kind != b[i].kind ||
        a[i].column != b[i].column || a[i].row != b[i].row)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  bool mouseReports = input.ConsumeBool();
  // Reads of any length at any moment: a gap before each, 0 to 255 ms.
  struct Read {
    int64_t atMs;
    std::vector<uint8_t> bytes;
  };
  std::vector<Read> reads;
  int64_t now = 1'000;
  while (input.remaining_bytes() > 0) {
    now += input.ConsumeIntegral<uint8_t>();
    size_t length = input.ConsumeIntegralInRange<size_t>(0, 64);
    reads.push_back({now, input.ConsumeBytes<uint8_t>(length)});
  }

  KeyDecoder timed;
  timed.mouseReports = mouseReports;
  delivered.clear();
  for (const Read& read : reads) {
    int64_t wait = KeyDecoderWaitMs(timed, read.atMs);
    FUZZ_CHECK(wait >= -1 && wait <= EscapeDelayMs, "a wait of %lld ms", (long long)wait);
    if (wait > 0) SettleKeyDecoder(timed, read.atMs, Collect);  // too early: must do nothing
    FUZZ_CHECK(KeyDecoderWaitMs(timed, read.atMs) == wait, "an early settle changed the wait");
    DecodeTerminalBytes(timed, read.bytes.data(), read.bytes.size(), read.atMs, Collect);
  }
  SettleKeyDecoder(timed, now + EscapeDelayMs, Collect);
  FUZZ_CHECK(KeyDecoderWaitMs(timed, now + EscapeDelayMs) == -1,
             "bytes still held after the delay");
  CheckKeys(delivered);

  // The same bytes at one moment: one read, or the reads as they were cut.
  std::vector<uint8_t> all;
  for (const Read& read : reads) all.insert(all.end(), read.bytes.begin(), read.bytes.end());
  KeyDecoder oneRead;
  oneRead.mouseReports = mouseReports;
  delivered.clear();
  DecodeTerminalBytes(oneRead, all.data(), all.size(), now, Collect);
  SettleKeyDecoder(oneRead, now + EscapeDelayMs, Collect);
  std::vector<DecodedKey> inOneRead = delivered;
  KeyDecoder cut;
  cut.mouseReports = mouseReports;
  delivered.clear();
  for (const Read& read : reads)
    DecodeTerminalBytes(cut, read.bytes.data(), read.bytes.size(), now, Collect);
  SettleKeyDecoder(cut, now + EscapeDelayMs, Collect);
  FUZZ_CHECK(SameKeys(delivered, inOneRead), "cut into %zu reads: %zu keys, in one read %zu",
             reads.size(), delivered.size(), inOneRead.size());
  return 0;
}
