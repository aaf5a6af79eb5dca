/*
 * Checks the HART-IP framing helpers. encodeHeader and decodeHeader round-trip the eight-byte
 * header, and encodeMessage writes a byte count that covers header plus body. decodeHeader sorts
 * headers into partial, impossible or valid. MessageStream rebuilds whole messages from input cut
 * anywhere, until a bad count breaks it.
 */
#include "comm/hart_ip_header.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace tv::hartip {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAre;

TEST(HartIpHeader, EncodesEveryFieldMostSignificantByteFirst) {
  Header h;
  h.messageType = type::kResponse;
  h.messageId = id::kTokenPassingPdu;
  h.status = 8;
  h.sequence = 0x1234;
  h.byteCount = 0x0102;
  // Multi-byte fields go out big-endian: sequence 0x1234 becomes 0x12, 0x34 and byte count 0x0102
  // becomes 0x01, 0x02.
  EXPECT_THAT(encodeHeader(h), ElementsAre(1, 1, 3, 8, 0x12, 0x34, 0x01, 0x02));
  EXPECT_EQ(decodeHeader(encodeHeader(h)).header, h);
}

TEST(HartIpHeader, AMessageCountsItsHeaderAndBody) {
  Header h;
  h.messageId = id::kSessionInitiate;
  h.sequence = 7;
  const Bytes m = encodeMessage(h, sessionInitiateBody(kPrimaryMaster, 30000));
  // The count is header plus body, 8 + 5 = 13; the body is the master type byte, then 30000 as
  // four big-endian bytes 0, 0, 0x75, 0x30.
  EXPECT_THAT(m, ElementsAre(1, 0, 0, 0, 0, 7, 0, 13, 1, 0, 0, 0x75, 0x30));
  const auto p = readSessionInitiateBody(std::span(m).subspan(kHeaderSize));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->masterType, kPrimaryMaster);
  EXPECT_EQ(p->inactivityCloseMs, 30000u);
  // Four body bytes are one short of the five needed, so parsing fails.
  EXPECT_FALSE(readSessionInitiateBody(std::span(m).subspan(kHeaderSize, 4)));
}

TEST(HartIpHeader, BodyTooLongForTheCountIsRefused) {
  // One byte over: 8 header bytes plus this body make 65536, which a 16-bit count cannot hold; one
  // byte less gives exactly 65535.
  const Bytes body(0xFFFF - kHeaderSize + 1, 0);
  EXPECT_THROW(encodeMessage(Header{}, body), std::length_error);
  EXPECT_EQ(encodeMessage(Header{}, Bytes(0xFFFF - kHeaderSize, 0)).size(), 0xFFFFu);
}

struct CheckCase {
  Bytes bytes;
  HeaderCheck check;
};

class Check : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Check, ValidNeedMoreOrInvalid) {
  EXPECT_EQ(decodeHeader(GetParam().bytes).check, GetParam().check);
}

// Fewer than eight bytes need more, and a count below the header size is invalid; other type, id
// and status values do not make a header invalid.
INSTANTIATE_TEST_SUITE_P(
    Headers, Check,
    ::testing::Values(CheckCase{{}, HeaderCheck::NeedMore},
                      CheckCase{{1, 1, 3, 0, 0, 1, 0}, HeaderCheck::NeedMore},
                      CheckCase{{1, 1, 3, 0, 0, 1, 0, 8}, HeaderCheck::Valid},
                      CheckCase{{1, 1, 3, 0, 0, 1, 0, 7}, HeaderCheck::Invalid},
                      CheckCase{{1, 1, 3, 0, 0, 1, 0, 0}, HeaderCheck::Invalid},
                      CheckCase{{2, 15, 200, 9, 0xFF, 0xFF, 0xFF, 0xFF}, HeaderCheck::Valid}));

TEST(MessageStream, TakesWholeMessagesHoweverTheStreamIsCut) {
  Header a;
  a.sequence = 1;
  Header b;
  b.messageId = id::kTokenPassingPdu;
  b.sequence = 2;
  Bytes stream = encodeMessage(a, {});
  const Bytes second = encodeMessage(b, Bytes{0x86, 1, 2, 3});
  stream.insert(stream.end(), second.begin(), second.end());
  // Feeds the 20-byte stream (an 8-byte empty message, then a 12-byte one) in pieces of every size
  // from 1 to 20, draining after each piece.
  for (std::size_t cut = 1; cut <= stream.size(); ++cut) {
    MessageStream s;
    std::vector<Message> out;
    for (std::size_t at = 0; at < stream.size(); at += cut) {
      s.feed(std::span(stream).subspan(at, std::min(cut, stream.size() - at)));
      while (auto m = s.take())
        out.push_back(*m);
    }
    ASSERT_EQ(out.size(), 2u) << "pieces of " << cut;
    EXPECT_EQ(out[0].header.sequence, 1);
    EXPECT_TRUE(out[0].body.empty());
    EXPECT_EQ(out[1].header.messageId, id::kTokenPassingPdu);
    EXPECT_THAT(out[1].body, ElementsAre(0x86, 1, 2, 3));
    EXPECT_EQ(s.pending(), 0u);
  }
}

TEST(MessageStream, AnImpossibleCountBreaksTheStreamForGood) {
  MessageStream s;
  // The first header counts 3 bytes, fewer than its own 8, so the stream breaks and stays broken,
  // even for a good message, until reset().
  s.feed(Bytes{1, 1, 2, 0, 0, 1, 0, 3, 1, 1, 2, 0, 0, 2, 0, 8});
  EXPECT_FALSE(s.take());
  EXPECT_TRUE(s.broken());
  EXPECT_THAT(s.error(), ::testing::HasSubstr("counting 3 bytes"));
  s.feed(encodeMessage(Header{}, {}));
  EXPECT_FALSE(s.take());
  s.reset();
  s.feed(encodeMessage(Header{}, {}));
  EXPECT_TRUE(s.take());
}

TEST(HartIpHeader, NamesAndStatusTexts) {
  EXPECT_EQ(messageIdName(id::kKeepAlive), "Keep Alive");
  // Values without a known name fall back to the number.
  EXPECT_EQ(messageIdName(99), "message 99");
  EXPECT_EQ(statusText(15), "all available sessions in use");
  EXPECT_EQ(statusText(77), "status 77");
}

}  // namespace
}  // namespace tv::hartip
