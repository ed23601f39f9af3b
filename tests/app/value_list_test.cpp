// SPDX-License-Identifier: MIT
// Lists as --list writes them and --set --from and --diff read them back:
// each line once under its field's name, the hidden mark that no value can
// be taken for, and every line that is no list line refused by number.
#include "app/value_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/json_output.h"
#include "tests/support/test_machine.h"

namespace {

using namespace std::string_literals;

// The entries read from `text`, or the reason it was refused.
std::string Read(const std::string& text, std::vector<ListedValue>& values) {
  // The cast only satisfies fmemopen's signature: mode "r" never writes to the string. The size
  // given leaves out the terminating NUL, so a text without a final newline really ends there.
  std::FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  std::string why;
  bool read = ReadValueList(in, "the list", values, why);
  std::fclose(in);
  // An empty result stands for success, so the tests compare with "" and a failure prints the
  // refusal itself.
  return read ? "" : why;
}

TEST(ValueLists, EachLineOnceUnderItsFieldsName) {
  ASSERT_EQ(ListedNames(false).size(), 104U);
  ASSERT_EQ(ListedNames(true).size(), 104U);
  // The argument picks the naming: false gives field names, true gives numbers. Indexes count from
  // 0 and numbers from 1, so index 4 is config.5.
  EXPECT_EQ(ListedNames(false)[4]->name, "config.handle");
  EXPECT_EQ(ListedNames(true)[4]->name, "config.5");
  EXPECT_EQ(NumberedNameOf(*ListedNames(false)[4]).name, "config.5");
  for (size_t i = 0; i < 104; ++i) {
    // Both namings must keep the same order, since an index has to mean the same line of the same
    // file in either list.
    EXPECT_EQ(ListedNames(false)[i]->line, ListedNames(true)[i]->line) << i;
    EXPECT_EQ(ListedNames(false)[i]->file, ListedNames(true)[i]->file) << i;
  }
}

TEST(ValueLists, APrefixIsAWholeNameOrItsPartsBeforeADot) {
  // The pointer is dereferenced at once, so the name looked up has to exist.
  const NamedLine& mana = *FindLineName("spells.1.mana");
  EXPECT_TRUE(NameHasPrefix(mana, "spells"));
  EXPECT_TRUE(NameHasPrefix(mana, "spells.1"));
  EXPECT_TRUE(NameHasPrefix(mana, "spells.1.mana"));
  // Matching letters are not enough: the prefix must end where the name ends or at a dot. "spell"
  // stops before an "s", and "spells.1" against "spells.10" stops before a "0".
  EXPECT_FALSE(NameHasPrefix(mana, "spell"));
  EXPECT_FALSE(NameHasPrefix(mana, "spells.1.m"));
  EXPECT_FALSE(NameHasPrefix(*FindLineName("spells.10"), "spells.1"));
}

TEST(ValueLists, AHiddenValueIsItsStarsAndTheMark) {
  const NamedLine& password = *FindLineName("config.password");
  // The value has seven bytes, the tab among them, hence seven stars. Shown openly, its tab is
  // escaped, because a raw one would look like the separator before the mark.
  EXPECT_EQ(ListLine(password, "se\tcret", true), "config.password\t*******\thidden");
  EXPECT_EQ(ListLine(password, "se\tcret", false), "config.password\tse\\x09"
                                                   "cret");
  std::vector<ListedValue> values;
  // ListLine returns the line without its end, so the newline is added here.
  ASSERT_EQ(Read(ListLine(password, "x", true) + "\n", values), "");
  ASSERT_EQ(values.size(), 1U);
  EXPECT_TRUE(values[0].hidden);
  // The word alone, as a value, is a value.
  values.clear();
  // The mark counts only after a second tab. Here "hidden" follows the first one, where the value
  // stands.
  ASSERT_EQ(Read("config.password\thidden\n", values), "");
  EXPECT_FALSE(values[0].hidden);
  EXPECT_EQ(values[0].text, "hidden");
}

TEST(ValueLists, CommentsBlankLinesAndCrLfArePassedOver) {
  std::vector<ListedValue> values;
  ASSERT_EQ(Read("# from ann\r\n\r\nconfig.5\tAnn\r\n\npvp.2\t\nrelog.25.put\ta b", values), "");
  ASSERT_EQ(values.size(), 3U);
  EXPECT_EQ(values[0].named->name, "config.5");
  EXPECT_EQ(values[0].text, "Ann");
  EXPECT_EQ(values[0].lineNumber, 3);
  EXPECT_EQ(values[1].text, "");
  EXPECT_EQ(values[1].lineNumber, 5);
  EXPECT_EQ(values[2].text, "a b");
}

// One refused list; `why` is the whole message, compared exactly.
struct BadListCase {
  const char* name;
  std::string text;
  const char* why;
};

class BadLists : public testing::TestWithParam<BadListCase> {};

TEST_P(BadLists, AreRefusedAtTheirFirstBadLine) {
  std::vector<ListedValue> values;
  EXPECT_EQ(Read(GetParam().text, values), GetParam().why);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BadLists,
    testing::Values(
        BadListCase{"no tab", "pvp.1\tok\npvp.2 x\n",
                    "the list line 2: not NAME, a tab and its value, as --list prints"},
        BadListCase{"an unknown name", "pvp.9\tx\n", "the list line 1: no line is named 'pvp.9'"},
        BadListCase{"a name's bytes escaped", "\x1b[2J\tx\n",
                    "the list line 1: no line is named '\\x1B[2J'"},
        BadListCase{"a raw tab in a value", "pvp.1\ta\tb\n",
                    "the list line 1: a second tab, but not followed by \"hidden\" alone (a tab "
                    "in a value is \\x09)"},
        BadListCase{"a line without end", "pvp.1\t" + std::string(LongestTextLine, 'x'),
                    "the list line 1: longer than 4096 bytes, more than any line of a list"}),
    CaseName());

struct JsonCase {
  const char* name;
  std::string bytes;
  bool hidden;
  const char* json;
};

class JsonValues : public testing::TestWithParam<JsonCase> {};

// Without the presenter's character set (as in every app test), only
// printable ASCII shows as text.
TEST_P(JsonValues, KeepEveryByte) {
  EXPECT_EQ(JsonValue(GetParam().bytes, GetParam().hidden), GetParam().json);
}

// Each byte that cannot be shown becomes U+FFFD (EF BF BD) in the text, and "hex" then carries the
// entire value, 61 as well as 1b. Values shown in full have no "hex", and neither does the hidden
// one.
INSTANTIATE_TEST_SUITE_P(
    Values, JsonValues,
    testing::Values(JsonCase{"plain", "Grimwald", false, R"({"text":"Grimwald"})"},
                    JsonCase{"quotes and backslashes", "a\"b\\c", false, R"({"text":"a\"b\\c"})"},
                    JsonCase{"a control byte", "a\x1b", false,
                             "{\"text\":\"a\xEF\xBF\xBD\",\"hex\":\"611b\"}"},
                    JsonCase{"a NUL", "\0"s, false, "{\"text\":\"\xEF\xBF\xBD\",\"hex\":\"00\"}"},
                    JsonCase{"hidden", "secret", true, R"({"text":"******","hidden":true})"},
                    JsonCase{"empty", "", false, R"({"text":""})"}),
    CaseName());

TEST(JsonStrings, EscapeWhatJsonCannotHoldRaw) {
  // JSON forbids raw quotes, backslashes and controls below 0x20 in a string. DEL and the two
  // UTF-8 bytes are allowed, so they pass unchanged.
  EXPECT_EQ(JsonString("a\"\\\n\x01\x7f\xc3\xa9"), "\"a\\\"\\\\\\u000a\\u0001\x7f\xc3\xa9\"");
  EXPECT_EQ(JsonArray({}), "[]");
  // The items are taken as finished JSON: 1 and 2 come out without quotes.
  EXPECT_EQ(JsonArray({"1", "2"}), "[\n  1,\n  2\n]");
}

}  // namespace
