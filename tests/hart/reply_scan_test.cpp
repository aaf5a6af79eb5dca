#include <gtest/gtest.h>

#include <array>

#include "comm/reply_scan.h"
#include "support/frames.h"

namespace tv::test {
namespace {

constexpr std::size_t kBuffer = 2500;

// The scan as the session runs it: over the channel's whole 2500-byte buffer.
ReplyScan Scan(const Bytes& received) {
  std::array<std::uint8_t, kBuffer> buffer{};
  std::copy(received.begin(),
            received.begin() + static_cast<long>(std::min(received.size(), kBuffer)),
            buffer.begin());
  return ScanReply(buffer, static_cast<int>(std::min(received.size(), kBuffer)));
}

Bytes Reply1(int preambles) {
  return LongReply(Address{}, 1, Cat({{44}, F32(12.5f)}), 0, 0, preambles);
}

Bytes WithBadChecksum(Bytes b) {
  b.back() ^= 0x01;
  return b;
}

TEST(ReplyScan, Cases) {
  struct Case {
    const char* what;
    Bytes received;
    bool found;
    bool ok;
    int iAddress;
  };
  Bytes cutShort = Reply1(5);
  cutShort.resize(cutShort.size() - 3);
  const Case cases[] = {
      {"three preambles", Reply1(3), true, true, 3},
      {"two preambles", Reply1(2), false, false, 0},
      {"garbage before the preambles", Cat({{0x00, 0x12}, Reply1(3)}), true, true, 5},
      {"non-0xFF bytes between preambles keep the count",
       Cat({{0xFF, 0x00, 0xFF, 0xFF}, Reply1(0)}), true, true, 4},
      {"a byte that is no delimiter is skipped", Cat({Bytes(3, 0xFF), {0x33}, Reply1(0)}), true,
       true, 4},
      {"bad checksum", WithBadChecksum(Reply1(5)), true, false, 5},
      {"bytes after the checksum are ignored", Cat({Reply1(5), {0x12, 0x34}}), true, true, 5},
      {"cut short", cutShort, true, false, 5},
      {"nothing", {}, false, false, 0},
      {"preambles only", Bytes(20, 0xFF), false, false, 0},
  };
  for (const auto& c : cases) {
    const ReplyScan r = Scan(c.received);
    EXPECT_EQ(r.found, c.found) << c.what;
    EXPECT_EQ(r.checksumOk, c.ok) << c.what;
    if (c.found) {
      EXPECT_EQ(r.iAddress, c.iAddress) << c.what;
    }
  }
}

TEST(ReplyScan, ACutShortFramePassesOnlyWhenTheBytesReceivedXorToZero) {
  // Delimiter, address, command 1, byte count 9 (claims more than arrives), status, then bytes
  // chosen so that what arrived XORs to zero.
  Bytes frame = Cat({{0x86}, Address{}.bytes(), {1, 9, 0, 0}});
  frame.push_back(Xor(frame));
  const ReplyScan r = Scan(Cat({Bytes(3, 0xFF), frame}));
  EXPECT_TRUE(r.checksumOk);
}

TEST(ReplyScan, ExtendedProfileFrameTakesItsLengthAfterTheStatusBytes) {
  Bytes data(300);
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<std::uint8_t>(i * 7);
  const Bytes reply = ExtendedReply(Address{}, data);
  const ReplyScan r = Scan(reply);
  ASSERT_TRUE(r.checksumOk);
  EXPECT_EQ(r.iAddress, 5);
  EXPECT_EQ(r.frameEnd, r.iAddress + 312);
  EXPECT_EQ(r.frameEnd, static_cast<int>(reply.size()) - 1);
}

TEST(ReplyScan, AFrameThatWouldEndOutsideTheBufferIsRejected) {
  // An extended frame claiming 60000 bytes, its delimiter near the end of a full buffer.
  Bytes received(kBuffer - 20, 0x00);
  const Bytes head = Cat({Bytes(5, 0xFF), {0x86}, Address{}.bytes(), {134, 0, 0, 0, 0x60, 0xEA}});
  received.insert(received.end(), head.begin(), head.end());
  received.resize(kBuffer, 0);
  const ReplyScan r = Scan(received);
  EXPECT_FALSE(r.found);
  EXPECT_FALSE(r.checksumOk);

  // A long frame whose length bytes themselves fall outside the buffer.
  std::array<std::uint8_t, kBuffer> tail{};
  for (std::size_t i = kBuffer - 4; i < kBuffer - 1; ++i)
    tail[i] = 0xFF;
  tail[kBuffer - 1] = 0x86;
  EXPECT_FALSE(ScanReply(tail, static_cast<int>(kBuffer)).found);
}

TEST(ReplyScan, TheScanGivesUpOnAFrameStartingBeyondIndex999) {
  const Bytes late = Cat({Bytes(1000, 0x00), Reply1(5)});
  EXPECT_FALSE(Scan(late).found);
  const Bytes early = Cat({Bytes(990, 0x00), Reply1(5)});
  EXPECT_TRUE(Scan(early).checksumOk);
}

}  // namespace
}  // namespace tv::test
