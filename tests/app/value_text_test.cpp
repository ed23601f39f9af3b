// SPDX-License-Identifier: MIT
// Values as scripts read and write them: every byte that is not printable
// ASCII as \xNN, a backslash as \\, and the same escapes read back; values
// a script file's line cannot hold are refused; under UTF-8 the
// characters of the PC set as the screens type them.
#include "app/value_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "terminal/terminal.h"
#include "tests/support/test_machine.h"

namespace {

using namespace std::string_literals;

// One pair checked in both directions: `bytes` must be written as `text`, and `text` must read
// back as `bytes` unless a line cannot hold them.
struct EscapeCase {
  const char* name;
  std::string bytes;
  std::string text;
};

class Escaping : public testing::TestWithParam<EscapeCase> {};

TEST_P(Escaping, WritesTheBytesAsPlainAscii) {
  EXPECT_EQ(EscapedValue(GetParam().bytes), GetParam().text);
}

// Each escaped text reads back as the bytes it came from.
TEST_P(Escaping, ReadsBackAsTheSameBytes) {
  ShortText value;
  std::string why;
  // CR, LF, Ctrl-Z and NUL can be written as escapes but not read into a value. The set is a
  // std::string, whose stored length keeps the NUL among the bytes searched for.
  bool refusable = GetParam().bytes.find_first_of("\r\n\x1a"s + '\0') != std::string::npos;
  // The cases with such a byte must fail here, so "a\x00b" passes the writing test and is refused
  // in this one.
  ASSERT_EQ(ValueFromText(GetParam().text, value, why), !refusable) << why;
  if (!refusable) {
    EXPECT_EQ(std::string(value.View()), GetParam().bytes);
  }
}

// The backslash before x has to be doubled: left single, the four characters \x41 would read back
// as the letter A.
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
  for (int byte = 0; byte < 256; ++byte) {
    // Leaving out these four keeps 252 bytes, which fit within the 255 of a single value.
    if (byte != 0 && byte != '\r' && byte != '\n' && byte != 0x1a) all += static_cast<char>(byte);
  }
  std::string text = EscapedValue(all);
  // The lower bound also catches bytes from 0x80 up where char is signed, since they are negative
  // there; where it is unsigned the upper bound does.
  for (char c : text) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << static_cast<int>(c);
  ShortText value;
  std::string why;
  ASSERT_TRUE(ValueFromText(text, value, why)) << why;
  EXPECT_EQ(std::string(value.View()), all);
}

// Accepted spellings, tested in the reading direction only, because EscapedValue would write some
// of them differently: \x4a comes out as J, and a raw tab as \x09.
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
                                                    // Four characters for each byte make a text of 1020,
                                                    // which is still accepted: the limit of 255 applies
                                                    // to the decoded bytes.
                                                    for (int i = 0; i < 255; ++i) text += "\\xB3";
                                                    return text;
                                                  }(),
                                                  std::string(255, '\xb3')}),
                         CaseName());

// `reason` need only occur somewhere in the message, so a case can check just the part that
// matters to it.
struct RefusalCase {
  const char* name;
  std::string text;
  const char* reason;  // a part of the message
};

class RefusedValues : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedValues, AreRefusedWithTheReasonAndNothingTaken) {
  // The value starts out filled, so that a refusal which had already stored part of the text would
  // show.
  ShortText value("kept");
  std::string why;
  EXPECT_FALSE(ValueFromText(GetParam().text, value, why));
  EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
  EXPECT_EQ(std::string(value.View()), "kept");
}

// The limit counts decoded bytes here too: 254 plus two escapes is 256. Columns count from 1, so
// the backslash after "ab" is at column 3. CR and LF are refused whether raw or escaped.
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
        // Without a character set (as under LANG=C) no byte from 0x80 up is one.
        RefusalCase{"UTF-8", "Zo\xc3\xab", "byte \\xC3 at column 3 is no character"},
        RefusalCase{"Latin-1", "\xe9", "is no character of the PC character set"}),
    CaseName());

// The character set of the screens under a UTF-8 locale: what a user types
// there is what --set takes, and what --list shows reads back the same.
class InUtf8 : public testing::Test {
 protected:
  void SetUp() override {
    // LC_ALL overrides the other locale variables, and the final 1 replaces a value already set.
    // It comes first so that the choice of characters is made under the new locale.
    setenv("LC_ALL", "C.UTF-8", 1);
    ChooseLocaleCharacters();
    UseCharacterSet({LocaleTextOfPcByte, Utf8TextOfPcByte, PcByteOfLocaleText});
  }
  // The character set outlives the fixture. RefusedValues expects \xC3 to be no character, which
  // holds only with AsciiCharacters back in place.
  void TearDown() override {
    unsetenv("LC_ALL");
    ChooseLocaleCharacters();
    UseCharacterSet(AsciiCharacters);
  }
};

struct LocaleCase {
  const char* name;
  std::string bytes;  // as stored
  std::string text;   // as --list shows it under UTF-8
};

// InUtf8 already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class LocaleValues : public InUtf8, public testing::WithParamInterface<LocaleCase> {};

TEST_P(LocaleValues, ShowAsTheScreensTypeAndReadBack) {
  EXPECT_EQ(ValueInLocale(GetParam().bytes), GetParam().text);
  ShortText value;
  std::string why;
  ASSERT_TRUE(ValueFromText(GetParam().text, value, why)) << why;
  EXPECT_EQ(std::string(value.View()), GetParam().bytes);
}

// One stored byte may take several in UTF-8: 0xB3 is written as the three bytes of U+2502 and must
// come back as one.
INSTANTIATE_TEST_SUITE_P(
    Values, LocaleValues,
    testing::Values(LocaleCase{"an e with diaeresis", "Zo\x89", "Zo\xc3\xab"},
                    LocaleCase{"an e acute", "caf\x82", "caf\xc3\xa9"},
                    LocaleCase{"a box line", "\xb3", "\xe2\x94\x82"},
                    LocaleCase{"a middle dot", "\xfa", "\xc2\xb7"},
                    // 0xFF shows as a blank on the screen, which would read back as a space.
                    LocaleCase{"0xFF", "\xff", "\\xFF"},
                    LocaleCase{"controls stay escaped", "\x1b\x01\x7f", "\\x1B\\x01\\x7F"},
                    LocaleCase{"a backslash", "\\", "\\\\"}),
    CaseName());

TEST_F(InUtf8, EveryByteALineCanHoldRoundTrips) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte != 0 && byte != '\r' && byte != '\n' && byte != 0x1a) all += static_cast<char>(byte);
  }
  // The 252 bytes go in pieces of 100, 100 and 52. The cut is made in the stored bytes, before
  // conversion, so no UTF-8 sequence is split.
  for (size_t at = 0; at < all.size(); at += 100) {
    std::string part = all.substr(at, 100);
    ShortText value;
    std::string why;
    ASSERT_TRUE(ValueFromText(ValueInLocale(part), value, why)) << why;
    EXPECT_EQ(std::string(value.View()), part);
  }
}

TEST_F(InUtf8, ACharacterThePcSetLacksIsNamed) {
  ShortText value("kept");
  std::string why;
  EXPECT_FALSE(ValueFromText("Zo\xe2\x82\xac", value, why));
  EXPECT_EQ(why,
            "'\xe2\x82\xac' (U+20AC) at column 3 is not in the PC character set (code page 437)");
  // A C1 control is named by its number alone: its bytes would drive the terminal.
  EXPECT_FALSE(ValueFromText("\xc2\x9b", value, why));
  EXPECT_EQ(why, "U+009B at column 1 is not in the PC character set (code page 437)");
  // C3 opens a two-byte sequence that the text ends without completing, so the message names the
  // byte and not a character.
  EXPECT_FALSE(ValueFromText("a\xc3", value, why));
  EXPECT_NE(why.find("byte \\xC3 at column 2 is no character"), std::string::npos) << why;
  // C0 80 spells NUL in two bytes, which UTF-8 forbids. Decoded leniently, it would bring in a
  // byte that no line can hold.
  EXPECT_FALSE(ValueFromText("\xc0\x80", value, why)) << "an overlong NUL";
  // The same value went through all four refusals, and none may have changed it.
  EXPECT_EQ(std::string(value.View()), "kept");
}

TEST_F(InUtf8, StandardInputTakesCharactersButNoEscapes) {
  ShortText value;
  std::string why;
  // The last argument turns escapes off. With them on, \c would be refused as a backslash that
  // starts neither escape; here it is kept as typed, while the e acute still becomes 0x82.
  ASSERT_TRUE(ValueFromText("se\\cr\xc3\xa9t", value, why, false)) << why;
  EXPECT_EQ(std::string(value.View()), "se\\cr\x82t");
}

TEST_F(InUtf8, JsonTextShowsThePcSetAndSaysWhenItCannot) {
  // Starting from false proves that the call itself sets the flag to true.
  bool allShown = false;
  EXPECT_EQ(ValueInUtf8("Zo\x89 \xb3", allShown), "Zo\xc3\xab \xe2\x94\x82");
  EXPECT_TRUE(allShown);
  // 0x1B and 0xFF each turn into one U+FFFD, and either is enough to clear the flag.
  EXPECT_EQ(ValueInUtf8("a\x1b\xff", allShown), "a\xef\xbf\xbd\xef\xbf\xbd");
  EXPECT_FALSE(allShown);
}

TEST(StarredValues, OneStarPerByte) {
  EXPECT_EQ(StarredValue(""), "");
  // The stars count stored bytes: backslash and Bell are one each, giving 7, where the escaped
  // text would have 11 characters.
  EXPECT_EQ(StarredValue("se\\cr\x07t"), "*******");
}

}  // namespace
