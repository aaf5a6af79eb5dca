/*
 * Checks the simulator's frame code in both directions. RequestParser pulls master requests out of
 * a byte stream fed with timestamps: it finds the preambles, splits out the fields, flags bad
 * checksums and drops a frame cut off by a gap. The reply builders write short, long and extended
 * replies, and the tests compare them byte for byte or by field offset.
 */
#include <gtest/gtest.h>

#include "sim/frame.h"
#include "sim/trace_format.h"
#include "sim_test_support.h"

namespace tv::sim {
namespace {

using testing::Bytes;

TEST(SimFrame, TakesTheShortRequestForAddressFive) {
  RequestParser parser;
  // 0x87 is the XOR of delimiter 0x02, address 0x85 and the two zero bytes. The address's top bit
  // marks the master and its low bits give polling address 5.
  const auto frames =
      parser.feed(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x85, 0x00, 0x00, 0x87}, 0);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].delimiter, 0x02);
  EXPECT_EQ(frames[0].address, (Bytes{0x85}));
  EXPECT_EQ(frames[0].command, 0);
  EXPECT_TRUE(frames[0].data.empty());
  EXPECT_TRUE(frames[0].checksumOk);
  EXPECT_FALSE(frames[0].isLong());
  EXPECT_TRUE(frames[0].isFromMaster());
}

// A delimiter counts only if the two bytes right before it are 0xFF; noise before the preambles is
// skipped.
TEST(SimFrame, NeedsTwoPreamblesRightBeforeTheDelimiter) {
  struct Case {
    Bytes lead;
    bool found;
  };
  const Case cases[] = {
      {{0xFF}, false},
      {{0xFF, 0xFF}, true},
      {{0x00, 0x12, 0xFF, 0xFF, 0xFF}, true},  // line noise first
      {{0xFF, 0xFF, 0x12, 0xFF}, false},       // noise between the preambles
  };
  for (const auto& c : cases) {
    Bytes bytes = c.lead;
    bytes.insert(bytes.end(), {0x02, 0x80, 0x00, 0x00, 0x82});
    RequestParser parser;
    EXPECT_EQ(parser.feed(bytes, 0).size(), c.found ? 1u : 0u) << hex(c.lead);
  }
}

TEST(SimFrame, AssemblesAFrameFedByteByByteAndDropsOneInterruptedByAGap) {
  const auto address = testing::longAddress(0xE1B6, 0x000001);
  const Bytes request = testing::longRequest(address, 18, Bytes(21, 0x41));
  // Bytes fed 9 ms apart assemble into one frame, while the 200 ms silence below drops the half
  // frame.
  RequestParser parser(100);
  std::vector<Request> got;
  for (std::size_t i = 0; i < request.size(); ++i) {
    auto f = parser.feed(std::span(&request[i], 1), static_cast<std::int64_t>(i) * 9);
    got.insert(got.end(), f.begin(), f.end());
  }
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].command, 18);
  EXPECT_EQ(got[0].data, Bytes(21, 0x41));
  EXPECT_EQ(got[0].address, Bytes(address.begin(), address.end()));
  EXPECT_TRUE(got[0].checksumOk);

  // Half a frame, then silence, then a whole frame: only the whole one counts.
  const Bytes first(request.begin(), request.begin() + 12);
  EXPECT_TRUE(parser.feed(first, 1000).empty());
  const auto later = parser.feed(request, 1200);
  ASSERT_EQ(later.size(), 1u);
  EXPECT_TRUE(later[0].checksumOk);
}

TEST(SimFrame, FlagsABadChecksum) {
  Bytes bytes = testing::longRequest(testing::longAddress(0xE1B6, 1), 1);
  // The frame is still returned with its fields, only flagged, when the checksum's low bit is
  // flipped.
  bytes.back() ^= 0x01;
  RequestParser parser;
  const auto frames = parser.feed(bytes, 0);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_FALSE(frames[0].checksumOk);
}

TEST(SimFrame, RepliesCarryPreamblesAddressStatusAndChecksum) {
  const std::array<std::uint8_t, 5> address{0xA1, 0xB6, 0x00, 0x00, 0x01};
  const Bytes data{0x2C, 0x41, 0x20, 0x00, 0x00};
  // Seven preambles, delimiter 0x86, five address bytes, command 1, a byte count of 7 (two status
  // plus five data), the status bytes, the data, then the XOR checksum 0xD3.
  const Bytes reply = longReply(7, address, 1, {0, 0x08}, data);
  EXPECT_EQ(reply, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x86, 0xA1, 0xB6, 0x00, 0x00,
                          0x01, 0x01, 0x07, 0x00, 0x08, 0x2C, 0x41, 0x20, 0x00, 0x00, 0xD3}));
  // Five preambles and a one-byte address; the byte count of 3 covers the two status bytes and
  // 0xFE.
  const Bytes s = shortReply(5, 0x85, 0, {0, 0}, Bytes{0xFE});
  EXPECT_EQ(s,
            (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x06, 0x85, 0x00, 0x03, 0x00, 0x00, 0xFE, 0x7E}));
}

TEST(SimFrame, ExtendedReplyPutsTheLengthAfterTheStatusBytes) {
  Bytes payload{0x2C, 0x01};  // L = 300
  for (int i = 0; i < 300; ++i)
    payload.push_back(static_cast<std::uint8_t>(i));
  const std::array<std::uint8_t, 5> address{0xA1, 0xB6, 0x00, 0x00, 0x01};
  const Bytes reply = extendedReply(5, address, {0x34, 0x12}, payload);
  const std::size_t d = 5;
  EXPECT_EQ(reply[d], 0x86);
  EXPECT_EQ(reply[d + 6], 0x86);
  // The ordinary byte count is 0. The real length, 300, follows the status bytes little-endian,
  // taken from the payload's first two bytes.
  EXPECT_EQ(reply[d + 7], 0x00);
  EXPECT_EQ(reply[d + 8], 0x34);
  EXPECT_EQ(reply[d + 9], 0x12);
  EXPECT_EQ(testing::u16lsb(reply, d + 10), 300u);
  // The checksum closes the frame at d + 12 + N.
  ASSERT_EQ(reply.size(), d + 12 + 300 + 1);
  // The XOR of every byte from the delimiter through the checksum is zero, which checks the
  // checksum over all 300 data bytes.
  EXPECT_EQ(testing::checksum(std::span(reply).subspan(d)), 0);
}

}  // namespace
}  // namespace tv::sim
