// SPDX-License-Identifier: MIT
// Values as scripts read and write them: every byte that is not printable
// ASCII as \xNN, a backslash as \\, and the same escapes read back; values
// a script file's line cannot hold are refused.
#include "app/value_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_machine.h"

namespace {

using namespace std::string_literals;

// A value as raw bytes and the one text EscapedValue must write for it. Both tests of the fixture
// below use each row, one in each direction.
struct EscapeCase {
  const char* name;
  std::string bytes;
  std::string text;
};

class Escaping : public testing::TestWithParam<EscapeCase> {};

// Also covers bytes that a script line cannot hold: writing escapes them like others, and the
// refusal comes when they are read back.
TEST_P(Escaping, WritesTheBytesAsPlainAscii) {
  EXPECT_EQ(EscapedValue(GetParam().bytes), GetParam().text);
}

// Each escaped text reads back as the bytes it came from.
TEST_P(Escaping, ReadsBackAsTheSameBytes) {
  ShortText value;
  std::string why;
  // These four bytes cannot stand in a line, even as escapes. The set is built as a std::string so
  // that the NUL belongs to the search; a plain C string would end there. The row "a\0b" is thus
  // written as a\x00b and must then be refused.
  bool refusable = GetParam().bytes.find_first_of("\r\n\x1a"s + '\0') != std::string::npos;
  ASSERT_EQ(ValueFromText(GetParam().text, value, why), !refusable) << why;
  if (!refusable) {
    EXPECT_EQ(std::string(value.View()), GetParam().bytes);
  }
}

// Escapes are written with upper case hex digits. The four bytes \x41 must become \\x41, or
// reading them back would give the letter A. Literals are split where a hex digit follows an
// escape, and the NUL row needs the s suffix to keep its bytes after the 0.
INSTANTIATE_TEST_SUITE_P(
    Values, Escaping,
    testing::Values(EscapeCase{"empty", "", ""}, EscapeCase{"plain", "Grimwald", "Grimwald"},
                    EscapeCase{"spaces and signs", " a = b; |c% ", " a = b; |c% "},
                    EscapeCase{"a backslash", "C:\\KYT", "C:\\\\KYT"},
                    EscapeCase{"a backslash before x", "\\x41", "\\\\x41"},
                    EscapeCase{"a pipe code",
                               "|\x0c"
                               "red",
                               "|\\x0Cred"},
                    EscapeCase{"a tab", "a\tb",
                               "a\\x09"
                               "b"},
                    EscapeCase{"Esc", "\x1b[2J", "\\x1B[2J"}, EscapeCase{"DEL", "\x7f", "\\x7F"},
                    EscapeCase{"code page 437", "caf\x82 \xb3\xfa\xff", "caf\\x82 \\xB3\\xFA\\xFF"},
                    EscapeCase{"NUL", "a\0b"s,
                               "a\\x00"
                               "b"},
                    EscapeCase{"CR LF", "\r\n", "\\x0D\\x0A"},
                    EscapeCase{"Ctrl-Z", "\x1a", "\\x1A"}),
    CaseName());

TEST(Escaping, EveryByteALineCanHoldRoundTrips) {
  std::string all;
  // Leaves out the four refused bytes, so 252 remain, few enough for one value of at most 255.
  for (int byte = 0; byte < 256; ++byte) {
    if (byte != 0 && byte != '\r' && byte != '\n' && byte != 0x1a) all += static_cast<char>(byte);
  }
  std::string text = EscapedValue(all);
  // Holds for signed and unsigned char alike: a byte from 0x80 up is either negative or above
  // 0x7e, and fails.
  for (char c : text) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << static_cast<int>(c);
  ShortText value;
  std::string why;
  ASSERT_TRUE(ValueFromText(text, value, why)) << why;
  EXPECT_EQ(std::string(value.View()), all);
}

// Reading accepts more spellings than EscapedValue writes, such as \x4a for a plain J or a raw
// tab, so these rows go one way and do not claim to round trip.
struct ReadCase {
  const char* name;
  std::string text;
  std::string bytes;  // what it stands for
};

class ReadingValues : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadingValues, TakesTheEscapes) {
  ShortText value;
  std::string why;
  ASSERT_TRUE(ValueFromText(GetParam().text, value, why)) << why;
  EXPECT_EQ(std::string(value.View()), GetParam().bytes);
}

// In the source, "\\\\\\\\" is four backslashes, which read as two.
INSTANTIATE_TEST_SUITE_P(Values, ReadingValues,
                         testing::Values(ReadCase{"lower case hex", "\\x4a\\xfa", "J\xfa"},
                                         ReadCase{"upper case hex", "\\x4A\\xFA", "J\xfa"},
                                         ReadCase{"two backslashes", "\\\\\\\\", "\\\\"},
                                         ReadCase{"an equals sign", "a=b=c", "a=b=c"},
                                         ReadCase{"a raw tab", "a\tb", "a\tb"},
                                         ReadCase{"Esc as an escape", "\\x1b", "\x1b"},
                                         ReadCase{"255 bytes", std::string(255, 'x'),
                                                  std::string(255, 'x')},
                                         ReadCase{"255 escaped bytes",
                                                  [] {
                                                    std::string text;
                                                    // Makes 1020 characters of text that stand for 255
                                                    // bytes: the limit applies to the bytes after the
                                                    // escapes are read, not to the length of the text.
                                                    for (int i = 0; i < 255; ++i) text += "\\xB3";
                                                    return text;
                                                  }(),
                                                  std::string(255, '\xb3')}),
                         CaseName());

// The reason is looked for anywhere in the message, so the wording around it may change without
// breaking a row.
struct RefusalCase {
  const char* name;
  std::string text;
  const char* reason;  // a part of the message
};

class RefusedValues : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedValues, AreRefusedWithTheReasonAndNothingTaken) {
  // Starts with a known text, since a refused value must leave the caller's old one as it was,
  // even when the fault lies after bytes that were fine.
  ShortText value("kept");
  std::string why;
  EXPECT_FALSE(ValueFromText(GetParam().text, value, why));
  EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
  EXPECT_EQ(std::string(value.View()), "kept");
}

// The second row is 254 plain bytes and two escapes, 256 in all, one over the limit. CR and LF are
// refused both raw and escaped. Columns count bytes of the text from 1 and point at the start of
// the fault: in ab\xg0 that is the backslash at 3, in the UTF-8 row the first byte of the two-byte
// letter.
INSTANTIATE_TEST_SUITE_P(
    Values, RefusedValues,
    testing::Values(
        RefusalCase{"256 bytes", std::string(256, 'x'), "256 bytes, a line holds at most 255"},
        RefusalCase{"256 bytes from escapes", std::string(254, 'x') + "\\x41\\x42", "256 bytes"},
        RefusalCase{"CR",
                    "a\\x0D"
                    "b",
                    "CR"},
        RefusalCase{"LF",
                    "a\\x0a"
                    "b",
                    "LF"},
        RefusalCase{"NUL", "\\x00", "NUL"}, RefusalCase{"Ctrl-Z", "end\\x1A", "Ctrl-Z"},
        RefusalCase{"a raw CR", "a\rb", "CR"}, RefusalCase{"a raw LF", "a\nb", "LF"},
        RefusalCase{"a lone backslash", "a\\", "backslash at column 2"},
        RefusalCase{"an unknown escape", "\\n", "backslash at column 1"},
        RefusalCase{"one hex digit", "\\x4", "starts neither"},
        RefusalCase{"not hex", "ab\\xg0", "backslash at column 3"},
        RefusalCase{"UTF-8", "Zo\xc3\xab", "byte \\xC3 at column 3 is not ASCII"},
        RefusalCase{"Latin-1", "\xe9", "not ASCII"}),
    CaseName());

// Counts raw bytes, not their escaped form: the second value has 7 bytes and gets 7 stars, though
// its escaped text would be 11 characters long.
TEST(StarredValues, OneStarPerByte) {
  EXPECT_EQ(StarredValue(""), "");
  EXPECT_EQ(StarredValue("se\\cr\x07t"), "*******");
}

}  // namespace
