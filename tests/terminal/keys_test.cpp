// SPDX-License-Identifier: MIT
// The terminal key decoder: bytes as terminals send them, arriving in one or
// more reads at given moments, in; PC key codes out ("0 72" is Up).
#include "terminal/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Holds the keys of the decoder under test as text. The callback gets nothing but the key, so the
// text has to live outside it, and whoever starts a new check must clear it first, or the keys of
// the check before would run into it.
std::string decoded;

// Writes keys with one space between them and none at the ends, so a table row can be compared as
// one string. An extended key takes two numbers: Up becomes "0 72", while "a" is just "97". The
// key's kind is ignored here; Describe is the callback that tells pasted keys and mouse events
// apart.
void Collect(DecodedKey key) {
  if (!decoded.empty()) decoded += ' ';
  decoded += key.extended ? "0 " + std::to_string(key.code) : std::to_string(key.code);
}

// One arrival of bytes. The moment is a plain number handed to the decoder, so a test can let a
// second pass without sleeping. The bytes are a std::string because a read may hold a zero byte,
// as the Ctrl-@ row does; that row gives the length itself, since a bare literal would end at the
// zero.
struct Read {
  int64_t atMs;
  std::string bytes;
};

// The codes are compared with the whole output, so an empty string says that no key at all may
// come out.
struct KeyCase {
  const char* what;
  std::vector<Read> reads;
  int64_t settleAtMs;  // -1: the decoder is not asked to settle
  const char* codes;
};

// Any negative number would do, as Decode settles only from 0 up; 0 itself is a real moment and
// would settle.
constexpr int64_t NoSettle = -1;

// Each case gets a decoder of its own, so a sequence left unfinished by one row cannot spoil the
// next. A delay can also run out without a settle, through the moment of a later read: Esc at 0
// and "x" at 30 give "27 120", not Alt-x.
std::string Decode(const KeyCase& c) {
  KeyDecoder decoder;
  decoded.clear();
  for (const Read& read : c.reads) {
    DecodeTerminalBytes(decoder, reinterpret_cast<const uint8_t*>(read.bytes.data()),
                        read.bytes.size(), read.atMs, Collect);
  }
  // Comes after the last read, as when the terminal falls silent. For an Esc read at 0, settling
  // at 24 gives nothing and at 25 gives "27", which pins the delay to the millisecond.
  if (c.settleAtMs >= 0) SettleKeyDecoder(decoder, c.settleAtMs, Collect);
  return decoded;
}

// Forty digits between "Esc [" and the closing "A". The row expects only "98", the "b" after it:
// the sequence must be swallowed up to its final letter, with no digit leaking out as a key. It
// has to stand above KeyCases, which copies it while the file's objects are set up in order.
const std::string TooLong = "\x1b[" + std::string(40, '1') + "Ab";

// Rows do not depend on each other. The split rows show how the pieces join: Esc at 0, "[1" at 5
// and "8~" at 8 make "Esc [ 18 ~", which is F7, "0 65". With 40 ms between "Esc [" and "A" the
// start is given up as keys of its own instead, and "A" is a plain letter: "27 91 65".
const KeyCase KeyCases[] = {
    // Keys with a character.
    {"printable ASCII", {{0, "aZ~ 5"}}, NoSettle, "97 90 126 32 53"},
    {"Enter as CR and as LF", {{0, "\r\n"}}, NoSettle, "13 13"},
    {"Backspace as DEL and as BS", {{0, "\x7f\x08"}}, NoSettle, "8 8"},
    {"Tab, Ctrl-A, Ctrl-Z", {{0, "\t\x01\x1a"}}, NoSettle, "9 1 26"},
    {"Ctrl-@ as the PC gives it", {{0, std::string("\0", 1)}}, NoSettle, "0 3"},
    // Esc and Alt.
    {"Esc alone once the delay is over", {{0, "\x1b"}}, 25, "27"},
    {"Esc still held before the delay is over", {{0, "\x1b"}}, 24, ""},
    {"Esc, then a letter typed later", {{0, "\x1b"}, {30, "x"}}, NoSettle, "27 120"},
    {"Esc Esc", {{0, "\x1b\x1b"}}, 40, "27 27"},
    {"Esc, then a sequence later", {{0, "\x1b"}, {100, "\x1b[A"}}, NoSettle, "27 0 72"},
    {"Alt-x", {{0, "\x1bx"}}, NoSettle, "0 45"},
    {"Alt-Q and Alt-M, the ends of the letters", {{0, "\x1bQ\x1bm"}}, NoSettle, "0 16 0 50"},
    // (Octal escapes: "\033" ends after three digits, so a letter may follow.)
    {"Alt-A, Alt-L, Alt-Z", {{0, "\033a\033l\033z"}}, NoSettle, "0 30 0 38 0 44"},
    {"Alt-1, Alt-9, Alt-0", {{0, "\0331\0339\0330"}}, NoSettle, "0 120 0 128 0 129"},
    {"Esc with Enter, Esc with a punctuation key", {{0, "\x1b\r\x1b;"}}, NoSettle, "27 13 27 59"},
    {"Esc O alone is Alt-O", {{0, "\x1bO"}}, 30, "0 24"},
    {"Esc [ alone is Esc and [", {{0, "\x1b["}}, 30, "27 91"},
    // Cursor and editing keys.
    {"arrows", {{0, "\x1b[A\x1b[B\x1b[D\x1b[C"}}, NoSettle, "0 72 0 80 0 75 0 77"},
    {"arrows in application mode",
     {{0, "\x1bOA\x1bOB\x1bOD\x1bOC"}},
     NoSettle,
     "0 72 0 80 0 75 0 77"},
    {"Home and End", {{0, "\x1b[H\x1b[F\x1bOH\x1bOF"}}, NoSettle, "0 71 0 79 0 71 0 79"},
    {"Home and End, VT220 and rxvt",
     {{0, "\x1b[1~\x1b[4~\x1b[7~\x1b[8~"}},
     NoSettle,
     "0 71 0 79 0 71 0 79"},
    {"PgUp, PgDn, Ins, Del",
     {{0, "\x1b[5~\x1b[6~\x1b[2~\x1b[3~"}},
     NoSettle,
     "0 73 0 81 0 82 0 83"},
    {"Shift-Tab", {{0, "\x1b[Z"}}, NoSettle, "0 15"},
    {"Shift leaves an arrow as it is", {{0, "\x1b[1;2A"}}, NoSettle, "0 72"},
    {"Ctrl-Left, Ctrl-Right", {{0, "\x1b[1;5D\x1b[1;5C"}}, NoSettle, "0 115 0 116"},
    {"Ctrl-Home, Ctrl-End, Ctrl-PgUp, Ctrl-PgDn",
     {{0, "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~"}},
     NoSettle,
     "0 119 0 117 0 132 0 118"},
    {"Ctrl-Up, Ctrl-Down, Ctrl-Ins, Ctrl-Del",
     {{0, "\x1b[1;5A\x1b[1;5B\x1b[2;5~\x1b[3;5~"}},
     NoSettle,
     "0 141 0 145 0 146 0 147"},
    {"Alt-Up, Alt-Left, Alt-PgDn, Alt-Del",
     {{0, "\x1b[1;3A\x1b[1;3D\x1b[6;3~\x1b[3;3~"}},
     NoSettle,
     "0 152 0 155 0 161 0 163"},
    {"keypad Enter and 0 in application mode", {{0, "\x1bOM\x1bOp"}}, NoSettle, "13 48"},
    // Function keys.
    {"F1-F4", {{0, "\x1bOP\x1bOQ\x1bOR\x1bOS"}}, NoSettle, "0 59 0 60 0 61 0 62"},
    {"F1-F4 as CSI", {{0, "\x1b[P\x1b[S"}}, NoSettle, "0 59 0 62"},
    {"F5-F10",
     {{0, "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"}},
     NoSettle,
     "0 63 0 64 0 65 0 66 0 67 0 68"},
    {"F11, F12", {{0, "\x1b[23~\x1b[24~"}}, NoSettle, "0 133 0 134"},
    {"F1-F5 of the Linux console", {{0, "\x1b[[A\x1b[[E"}}, NoSettle, "0 59 0 63"},
    {"Shift-F1, Shift-F10", {{0, "\x1b[1;2P\x1b[21;2~"}}, NoSettle, "0 84 0 93"},
    {"Ctrl-F1, Ctrl-F10", {{0, "\x1b[1;5P\x1b[21;5~"}}, NoSettle, "0 94 0 103"},
    {"Alt-F1, Alt-F10", {{0, "\x1b[1;3P\x1b[21;3~"}}, NoSettle, "0 104 0 113"},
    {"Shift, Ctrl and Alt with F11 and F12",
     {{0, "\x1b[23;2~\x1b[24;5~\x1b[24;3~"}},
     NoSettle,
     "0 135 0 138 0 140"},
    {"Alt wins over Ctrl, Meta counts as Alt",
     {{0, "\x1b[1;7P\x1b[1;9P"}},
     NoSettle,
     "0 104 0 104"},
    {"Shift-F1 with the modifier in SS3", {{0, "\x1bO2P"}}, NoSettle, "0 84"},
    // Sequences in pieces.
    {"a sequence split over two reads", {{0, "\x1b["}, {10, "A"}}, NoSettle, "0 72"},
    {"a sequence split over three reads", {{0, "\x1b"}, {5, "[1"}, {8, "8~"}}, NoSettle, "0 65"},
    {"the rest of a sequence after the delay", {{0, "\x1b["}, {40, "A"}}, NoSettle, "27 91 65"},
    {"several keys in one read", {{0, "\x1b[Aa\x1b[6~\r"}}, NoSettle, "0 72 97 0 81 13"},
    // Garbage.
    {"an unknown key sequence is dropped whole", {{0, "\x1b[99~x"}}, NoSettle, "120"},
    {"a private sequence is dropped", {{0, "\x1b[?25hq"}}, NoSettle, "113"},
    {"a mouse report is dropped", {{0, "\x1b[<0;10;5Mz"}}, NoSettle, "122"},
    // SGR mouse reports: press and release, coordinates past the decoder's
    // buffer, and in pieces.
    {"SGR mouse press and release are dropped",
     {{0, "\x1b[<0;10;5M\x1b[<0;10;5ma"}},
     NoSettle,
     "97"},
    {"an SGR mouse report with long coordinates is dropped",
     {{0, "\x1b[<35;12345;12345Mb"}},
     NoSettle,
     "98"},
    {"an SGR mouse report split over reads",
     {{0, "\x1b[<0;1"}, {2, "0;5M"}, {4, "c"}},
     NoSettle,
     "99"},
    // X10 mouse reports: "Esc [ M" and three bytes of any value; a click
    // holds bytes that would be keys ("0" quits the main menu, "!" and
    // "#" are coordinates of 1 and 3, 0x7F and 0x1B are not Backspace and
    // Esc here).
    {"an X10 mouse click is dropped whole", {{0, "\x1b[M !!\x1b[M#!!x"}}, NoSettle, "120"},
    {"X10 reports with bytes that look like keys",
     {{0, "\x1b[M 0\r\x1b[M\x7f\x1b\x1b\x1b[M\xff\xff\xffy"}},
     NoSettle,
     "121"},
    {"an X10 report split over reads",
     {{0, "\x1b[M"}, {2, " "}, {3, "!!"}, {4, "z"}},
     NoSettle,
     "122"},
    {"an X10 report cut short is dropped after the delay", {{0, "\x1b[M !"}}, 30, ""},
    {"a key after an X10 report cut short", {{0, "\x1b[M"}, {40, "q"}}, NoSettle, "113"},
    {"a modifier out of range is dropped", {{0, "\x1b[1;99A\x1b[1;1;1Ak"}}, NoSettle, "107"},
    {"an over-long sequence is dropped up to its end", {{0, TooLong}}, NoSettle, "98"},
    {"a control byte breaks a sequence", {{0, "\x1b[1\x01"}}, NoSettle, "1"},
    {"a control byte after Esc [", {{0, "\x1b[\x01"}}, NoSettle, "27 91 1"},
    {"an unfinished sequence is dropped after the delay", {{0, "\x1b[1;5"}}, 30, ""},
    {"a broken Linux console key", {{0, "\x1b[[Zy"}}, NoSettle, "121"},
    // UTF-8.
    {"characters of code page 437", {{0, "éü·"}}, NoSettle, "130 129 250"},
    {"box drawing and blocks", {{0, "│█"}}, NoSettle, "179 219"},
    {"a no-break space is 255", {{0, "\xc2\xa0"}}, NoSettle, "255"},
    {"characters code page 437 lacks are dropped", {{0, "€a😀b"}}, NoSettle, "97 98"},
    {"a picture glyph of the low half is not a control key", {{0, "♪←c"}}, NoSettle, "99"},
    {"a character split over two reads", {{0, "\xc3"}, {3, "\xa9"}}, NoSettle, "130"},
    {"a character cut short", {{0, "\342\224a"}}, NoSettle, "97"},
    {"a cut character at the end is dropped after the delay", {{0, "\xe2\x94"}}, 30, ""},
    {"continuation bytes without a lead", {{0, "\x80\xbfy"}}, NoSettle, "121"},
    {"bytes UTF-8 never uses", {{0, "\xff\xc0\xc1z"}}, NoSettle, "122"},
    {"an over-long form", {{0, "\xe0\x83\xa9q"}}, NoSettle, "113"},
    {"Esc before a character", {{0, "\x1b\xc3\xa9"}}, NoSettle, "27 130"},
};

TEST(TerminalKeys, DecodesTerminalBytesIntoPcKeyCodes) {
  for (const KeyCase& c : KeyCases) {
    // A std::string against a const char* compares the text, not the pointers. A failed row does
    // not stop the loop, and its description names it.
    EXPECT_EQ(Decode(c), c.codes) << c.what;
  }
}

// Pastes and the mouse: each key of a paste marked "p", a click as "click
// COLUMN ROW", the wheel as "back" and "forward".
std::string described;
void Describe(DecodedKey key) {
  if (!described.empty()) described += ' ';
  // Kinds that carry a key code break out to the shared line below; clicks and the wheel have none
  // and return before it.
  switch (key.kind) {
    case DecodedKind::Key: break;
    // Added with no space after it, so the mark sticks to the code: a pasted "b" is "p98", a
    // pasted Up "p0 72".
    case DecodedKind::Pasted: described += 'p'; break;
    case DecodedKind::Click:
      // Column and row are expected just as the report counts them: "0;10;5" gives "click 10 5".
      described += "click " + std::to_string(key.column) + " " + std::to_string(key.row);
      return;
    case DecodedKind::WheelBack: described += "back"; return;
    case DecodedKind::WheelForward: described += "forward"; return;
  }
  described += key.extended ? "0 " + std::to_string(key.code) : std::to_string(key.code);
}

// There is no settle moment here: whatever must run out does so through the time of a later read.
struct EventCase {
  const char* what;
  bool mouseReports;
  std::vector<Read> reads;
  const char* events;
};

// In the row of the paste without an end, "b" at 999 is still pasted and starts the quiet time
// anew; "c" at 1999 comes 1000 ms after "b", so it is an ordinary key, "99" without the mark. In
// the click rows the press alone makes the event, and the release adds nothing.
const EventCase EventCases[] = {
    // Bracketed paste.
    {"a paste", false, {{0, "a\x1b[200~b\r\n\x1b[201~c"}}, "97 p98 p13 p13 99"},
    {"a paste's keys without a character are marked too",
     false,
     {{0, "\x1b[200~\x1b[A\x1b\x1bx\x1b[201~"}},
     "p0 72 p27 p0 45"},
    {"a paste over several reads",
     false,
     {{0, "\x1b[20"}, {5, "0~ab"}, {9, "c\x1b[201~d"}},
     "p97 p98 p99 100"},
    {"a paste of UTF-8", false, {{0, "\x1b[200~é\x1b[201~"}}, "p130"},
    {"a paste whose end never came ends after a quiet second",
     false,
     {{0, "\x1b[200~a"}, {999, "b"}, {1999, "c"}},
     "p97 p98 99"},
    // SGR mouse reports, when the program asked for them.
    {"a left click", true, {{0, "\x1b[<0;10;5M\x1b[<0;10;5m"}}, "click 10 5"},
    {"the wheel", true, {{0, "\x1b[<64;1;1M\x1b[<65;80;25M"}}, "back forward"},
    {"other buttons and modifiers do nothing",
     true,
     {{0,
       "\x1b[<1;2;2M\x1b[<2;2;2M\x1b[<4;2;2M\x1b[<8;2;2M\x1b[<16;2;2M\x1b[<32;2;2M\x1b[<66;2;2Mz"}},
     "122"},
    {"a release alone does nothing", true, {{0, "\x1b[<0;3;3mz"}}, "122"},
    {"a click split over reads", true, {{0, "\x1b[<0;1"}, {2, "2;7"}, {3, "M"}}, "click 12 7"},
    {"a broken report is dropped",
     true,
     {{0, "\x1b[<0;1M\x1b[<0;1;2;3M\x1b[<0;;M\x1b[<0;1;99999Mz"}},
     "122"},
    {"X10 reports are still dropped", true, {{0, "\x1b[M !!\x1b[M#!!x"}}, "120"},
    {"a click where the program asked for none", false, {{0, "\x1b[<0;10;5My"}}, "121"},
};

TEST(TerminalKeys, DecodesPastesAndTheMouse) {
  for (const EventCase& c : EventCases) {
    KeyDecoder decoder;
    // Set before the first byte is decoded. KeyCases leaves the field at its default, and there
    // the same left click is dropped.
    decoder.mouseReports = c.mouseReports;
    described.clear();
    for (const Read& read : c.reads) {
      DecodeTerminalBytes(decoder, reinterpret_cast<const uint8_t*>(read.bytes.data()),
                          read.bytes.size(), read.atMs, Describe);
    }
    EXPECT_EQ(described, c.events) << c.what;
  }
}

// The Esc arrives at 100 and may wait 25 ms, so at 110 there are 15 left and at 125 none. The
// answer 0 means that the held bytes are due now, -1 that nothing is held; the two must not be
// mixed up.
TEST(TerminalKeys, SaysHowLongTheHeldStartOfASequenceMayWait) {
  KeyDecoder decoder;
  decoded.clear();
  EXPECT_EQ(KeyDecoderWaitMs(decoder, 0), -1) << "nothing held";
  // The length is given as 1 because the literal also ends in a zero byte, which would otherwise
  // count as a key.
  DecodeTerminalBytes(decoder, reinterpret_cast<const uint8_t*>("\x1b"), 1, 100, Collect);
  EXPECT_EQ(KeyDecoderWaitMs(decoder, 110), 15);
  EXPECT_EQ(KeyDecoderWaitMs(decoder, 125), 0);
  // Goes back to 124 after the question about 125: asking for the wait must not settle anything,
  // and settling goes by the moment it is given.
  SettleKeyDecoder(decoder, 124, Collect);
  EXPECT_EQ(decoded, "") << "settled before its time";
  SettleKeyDecoder(decoder, 125, Collect);
  EXPECT_EQ(decoded, "27");
  EXPECT_EQ(KeyDecoderWaitMs(decoder, 125), -1) << "nothing held after settling";
}

// The two streams are interleaved on purpose. Any state shared between decoders would let the
// second stream's bytes break into the first one's arrow key.
TEST(TerminalKeys, EachDecoderKeepsItsOwnUnfinishedSequence) {
  KeyDecoder first;
  KeyDecoder second;
  decoded.clear();
  DecodeTerminalBytes(first, reinterpret_cast<const uint8_t*>("\x1b["), 2, 0, Collect);
  // The "x" comes out at once, while the Esc behind it stays held from this moment, 1.
  DecodeTerminalBytes(second, reinterpret_cast<const uint8_t*>("x\x1b"), 2, 1, Collect);
  DecodeTerminalBytes(first, reinterpret_cast<const uint8_t*>("A"), 1, 2, Collect);
  // Both decoders write to the same text, so it shows the order across streams as well.
  EXPECT_EQ(decoded, "120 0 72") << "x between the halves of Up, from another stream";
  EXPECT_EQ(KeyDecoderWaitMs(first, 2), -1);
  // Held since 1 with a delay of 25, it is due at 26, which is 24 ms after 2. Finishing the first
  // decoder's key has not touched it.
  EXPECT_EQ(KeyDecoderWaitMs(second, 2), 24) << "the Esc held since 1 ms";
}

}  // namespace
