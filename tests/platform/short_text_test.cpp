// SPDX-License-Identifier: MIT
// Short texts: joining and repeating keep at most 255 bytes, every byte
// (NUL and high bytes among them) kept as it is.
#include "platform/short_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// Compares ShortText results with std::string values, cutting the expected side to 255 bytes where
// a result could run over.
struct JoinCase {
  size_t firstLength, secondLength, joinedLength;
};

TEST(ShortText, JoiningKeepsBothUpTo255Bytes) {
  // 200 and 55 fill the text exactly; with 200 and 56 the last byte of the second is lost, and
  // with 255 and 1 nothing of it is kept.
  const JoinCase cases[] = {{0, 0, 0},     {3, 4, 7},     {200, 55, 255}, {200, 56, 255},
                            {255, 1, 255}, {0, 255, 255}, {254, 9, 255}};
  for (const JoinCase& c : cases) {
    const std::string first(c.firstLength, 'a');
    const std::string second(c.secondLength, 'b');
    ShortText joined = ShortText(first) + ShortText(second);
    EXPECT_EQ(joined.String(), (first + second).substr(0, 255))
        << c.firstLength << " + " << c.secondLength;
    EXPECT_EQ(joined.length, c.joinedLength);
  }
}

TEST(ShortText, JoiningKeepsNulAndHighBytes) {
  // The s suffix carries the literal's length, so the NUL inside doesn't end it.
  ShortText text = ShortText("a\0b"s);
  text.Append(ShortText("\xff\x00"s));
  EXPECT_EQ(text.String(), "a\0b\xff\0"s);
}

TEST(ShortText, AByteDroppedIsOverwrittenByTheNextJoined) {
  ShortText text("abc");
  text.DropLast();
  text.Append(ShortText("Z"));
  EXPECT_EQ(text.String(), "abZ");
}

TEST(ShortText, RepeatByteClampsItsCount) {
  const int counts[] = {-1, 0, 1, 31, 255, 256, 1000};
  for (int count : counts) {
    // The negative case is taken first, since casting -1 to size_t would give a huge length.
    const size_t expected = count < 0 ? 0 : count > 255 ? 255 : static_cast<size_t>(count);
    EXPECT_EQ(RepeatByte('*', count).String(), std::string(expected, '*')) << count;
  }
}

}  // namespace
