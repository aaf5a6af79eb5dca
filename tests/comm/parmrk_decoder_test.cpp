/*
 * Checks ParmrkDecoder, which strips the marks the terminal driver puts into received bytes: 0xFF
 * 0xFF is one data 0xFF, 0xFF 0 0 is a break, and 0xFF 0 followed by a byte is a line error that
 * keeps that byte. Each table case feeds its reads in turn, so a mark split across reads must
 * carry over.
 */
#include "comm/parmrk_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tv {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct MarkCase {
  const char* name;
  std::vector<Bytes> reads;  // as the driver hands them over
  Bytes data;
  // Counts every error mark, breaks included.
  std::uint64_t errors;
  std::uint64_t breaks;
  // True when the reads end partway through a mark.
  bool inMark = false;
};

class Parmrk : public ::testing::TestWithParam<MarkCase> {};

TEST_P(Parmrk, DecodesMarksAcrossReads) {
  const auto& c = GetParam();
  ParmrkDecoder decoder;
  Bytes out;
  for (const auto& r : c.reads)
    decoder.feed(r, out);
  EXPECT_EQ(out, c.data);
  EXPECT_EQ(decoder.lineErrors(), c.errors);
  EXPECT_EQ(decoder.lineBreaks(), c.breaks);
  EXPECT_EQ(decoder.inMark(), c.inMark);
}

// A 0xFF followed by anything but 0 or 0xFF passes through as two data bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, Parmrk,
    ::testing::Values(MarkCase{"plain", {{1, 2, 0, 3}}, {1, 2, 0, 3}, 0, 0},
                      MarkCase{"doubledFF", {{0xFF, 0xFF, 0xFF, 0xFF, 6}}, {0xFF, 0xFF, 6}, 0, 0},
                      MarkCase{"doubledFFSplit", {{2, 0xFF}, {0xFF, 6}}, {2, 0xFF, 6}, 0, 0},
                      MarkCase{"break", {{1, 0xFF, 0, 0, 2}}, {1, 2}, 1, 1},
                      MarkCase{"breakSplitThreeWays", {{0xFF}, {0}, {0, 7}}, {7}, 1, 1},
                      MarkCase{"parityErrorKeepsTheByte", {{0xFF, 0, 0x41, 9}}, {0x41, 9}, 1, 0},
                      MarkCase{"errorSplit", {{5, 0xFF, 0}, {0x41}}, {5, 0x41}, 1, 0},
                      MarkCase{"errorOnFF", {{0xFF, 0, 0xFF}}, {0xFF}, 1, 0},
                      MarkCase{"twoErrors", {{0xFF, 0, 1, 0xFF, 0, 0, 0xFF, 0, 2}}, {1, 2}, 3, 1},
                      MarkCase{"loneFFTakenAsData", {{0xFF, 0x41}}, {0xFF, 0x41}, 0, 0},
                      MarkCase{"unfinishedMark", {{1, 0xFF}}, {1}, 0, 0, true},
                      MarkCase{"unfinishedErrorMark", {{0xFF, 0}}, {}, 0, 0, true}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(ParmrkDecoder, ResetForgetsAHalfMark) {
  ParmrkDecoder decoder;
  Bytes out;
  decoder.feed(Bytes{0xFF, 0}, out);
  // With the pending 0xFF 0 dropped, the next 0 is data rather than the end of a break.
  decoder.reset();
  decoder.feed(Bytes{0, 5}, out);
  EXPECT_EQ(out, (Bytes{0, 5}));
  EXPECT_EQ(decoder.lineErrors(), 0u);
}

}  // namespace
}  // namespace tv
