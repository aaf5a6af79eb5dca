/*
 * Checks the conversion between Latin-1 and UTF-8 both ways: a full round trip, cutting by
 * character count, and reading back bytes that are not valid UTF-8.
 */
#include <gtest/gtest.h>

#include "store/text_codec.h"

namespace tv {
namespace {

TEST(TextCodec, EveryLatin1ByteSurvivesTheTripThroughUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b)
    all.push_back(static_cast<char>(b));
  const std::string utf8 = Latin1ToUtf8(all, all.size());
  // The 128 bytes below 0x80 stay one byte each, and the other 128 take two each, so the result is
  // 384 bytes.
  EXPECT_EQ(utf8.size(), 128u + 2 * 128u);
  EXPECT_EQ(Utf8ToLatin1(utf8), all);
}

TEST(TextCodec, CutsToCharactersNotBytes) {
  // Three characters are kept, which gives six bytes, and the rest is dropped.
  EXPECT_EQ(Latin1ToUtf8("\xE4\xF6\xFCxyz", 3), "\xC3\xA4\xC3\xB6\xC3\xBC");
  EXPECT_EQ(Latin1ToUtf8("ab", 15), "ab");
}

TEST(TextCodec, ReadsWhatOtherProgramsMayHaveWritten) {
  struct Case {
    const char* utf8;
    const char* latin1;
  };
  for (const Case& c : {
           Case{"\xE2\x82\xAC 5", "? 5"},    // beyond Latin-1
           Case{"\xF0\x9F\x98\x80!", "?!"},  // four-byte sequence
           Case{"\xE4pfel", "\xE4pfel"},     // not UTF-8: taken as Latin-1
           Case{"ab\xC3", "ab\xC3"},         // cut sequence
           Case{"\xC0\xAF", "\xC0\xAF"},     // overlong form
       }) {
    EXPECT_EQ(Utf8ToLatin1(c.utf8), c.latin1) << c.utf8;
  }
}

}  // namespace
}  // namespace tv
