/*
 * Checks how ScanReply finds a reply frame in a zero-filled 2500-byte buffer. It needs enough 0xFF
 * preambles (three suffice, two do not) and passes over noise and whole burst frames. It rejects
 * frames that fail the XOR checksum, run out of the buffer, or start too late. It also checks the
 * helpers that tell whether received bytes are only burst traffic, how many reply bytes may still
 * be due, and where a reply ended before a burst began. Each table test runs every case through
 * the helper and tags failures with the case's text.
 */
#include <gtest/gtest.h>

#include <array>

#include "comm/reply_scan.h"
#include "support/frames.h"

namespace tv::test {
namespace {

constexpr std::size_t kBuffer = 2500;

// The scan as the session runs it: over the channel's whole 2500-byte buffer.
ReplyScan Scan(const Bytes& received) {
  // Zero-filled, so every byte past what was received reads as 0x00; cases with a frame cut short
  // meet zeros there, not leftover data.
  std::array<std::uint8_t, kBuffer> buffer{};
  // Input longer than the buffer is cut to its first 2500 bytes, and the count passed on is
  // clamped the same way, so the scan never sees a count larger than the array.
  std::copy(received.begin(),
            received.begin() + static_cast<long>(std::min(received.size(), kBuffer)),
            buffer.begin());
  return ScanReply(buffer, static_cast<int>(std::min(received.size(), kBuffer)));
}

// Builds the same command-1 frame each time, differing only in how many preambles precede it.
Bytes Reply1(int preambles) {
  return LongReply(Address{}, 1, Cat({{44}, F32(12.5f)}), 0, 0, preambles);
}

// Flipping the low bit of the last byte, the checksum, makes the frame's XOR nonzero while keeping
// its length.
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
    // In every found case iAddress equals the number of bytes before the delimiter, e.g. two noise
    // bytes plus three preambles give 5.
    int iAddress;
  };
  // Dropping the last three bytes keeps the delimiter but loses the checksum, so the case expects
  // found true and checksumOk false.
  Bytes cutShort = Reply1(5);
  cutShort.resize(cutShort.size() - 3);
  // The 0x00 between preambles and the 0x33 before the delimiter show that a non-0xFF byte neither
  // resets the preamble count nor ends the search; 20 preambles with nothing after them still find
  // nothing.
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
    // iAddress means nothing when no frame was found, so it is compared only for found cases.
    if (c.found) {
      EXPECT_EQ(r.iAddress, c.iAddress) << c.what;
    }
  }
}

Bytes Burst() {
  return BurstFrame(Address{}, 3, Cat({F32(12.0f), {44}, F32(10.0f)}));
}

// A device in burst mode puts burst frames on the line between replies: the scan passes over
// whole ones and finds the reply after them.
TEST(ReplyScan, BurstFramesBeforeTheReplyArePassedOver) {
  struct Case {
    const char* what;
    Bytes received;
    bool found;
    int iAddress;
  };
  const Bytes burst = Burst();
  // After one burst frame the reply's delimiter sits past the whole burst and the reply's own five
  // preambles: burst.size() + 5.
  const int afterOne = static_cast<int>(burst.size()) + 5;
  const Bytes brokenBurst = WithBadChecksum(burst);
  Bytes cutBurst = burst;
  cutBurst.resize(cutBurst.size() - 4);
  const Case cases[] = {
      {"a burst frame alone", burst, false, 0},
      {"one burst frame, then the reply", Cat({burst, Reply1(5)}), true, afterOne},
      {"two burst frames, then the reply", Cat({burst, burst, Reply1(5)}), true,
       2 * static_cast<int>(burst.size()) + 5},
      {"a reply, then a burst frame", Cat({Reply1(5), burst}), true, 5},
      // Each frame brings its own preambles.
      {"a reply with two preambles after a burst frame", Cat({burst, Reply1(2)}), false, 0},
      {"a burst frame with a bad checksum is noise", Cat({brokenBurst, Reply1(5)}), true, afterOne},
      {"a burst frame cut short is noise once nothing more comes", Cat({cutBurst, Reply1(5)}), true,
       static_cast<int>(cutBurst.size()) + 5},
  };
  for (const auto& c : cases) {
    const ReplyScan r = Scan(c.received);
    EXPECT_EQ(r.found, c.found) << c.what;
    // Every case in this table that finds a reply also passes its checksum, so checksumOk is
    // compared against found.
    EXPECT_EQ(r.checksumOk, c.found) << c.what;
    if (c.found) {
      EXPECT_EQ(r.iAddress, c.iAddress) << c.what;
    }
  }
}

TEST(ReplyScan, OnlyWholeBurstFramesAreNoAnswerStillArriving) {
  const Bytes burst = Burst();
  Bytes cut = burst;
  // Trimming three bytes makes ReplyBytesStillToCome report exactly those 3 missing bytes.
  cut.resize(burst.size() - 3);
  const Bytes broken = WithBadChecksum(burst);
  struct Case {
    const char* what;
    Bytes received;
    bool onlyBursts;
    int stillToCome;
  };
  // Only whole burst frames and nothing else count as holding only bursts; trailing preambles, a
  // following reply or a burst failing its checksum each make it false.
  const Case cases[] = {
      {"one whole burst frame", burst, true, 8},
      {"two whole burst frames", Cat({burst, burst}), true, 8},
      {"a burst frame still arriving", cut, false, 3},
      {"a burst frame, then preambles", Cat({burst, Bytes(2, 0xFF)}), false, 6},
      {"a burst frame, then a reply arriving", Cat({burst, Bytes(5, 0xFF), {0x86}}), false, 8},
      {"a burst frame, then a whole reply", Cat({burst, Reply1(5)}), false, 1},
      {"a burst frame with a bad checksum", broken, false, 5},
      {"a reply", Reply1(5), false, 1},
      {"nothing", {}, false, 8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HoldsOnlyBursts(c.received, static_cast<int>(c.received.size())), c.onlyBursts)
        << c.what;
    EXPECT_EQ(ReplyBytesStillToCome(c.received), c.stillToCome) << c.what;
  }
}

// What a request must not talk over: burst frames so far, whole or arriving, or the preambles
// of the next frame; and where a device that bursts right after its reply ended that reply.
TEST(ReplyScan, BurstTrafficSoFarAndTheReplyBeforeIt) {
  const Bytes burst = Burst();
  const Bytes reply = Reply1(5);
  // Index of the reply's last byte, its checksum; ReplyEndBeforeBurst gives it only when a burst
  // frame has begun after the reply, and -1 otherwise.
  const int replyEnd = static_cast<int>(reply.size()) - 1;
  // The first seven bytes of a burst frame, which OnlyBurstsSoFar already counts as burst traffic.
  Bytes burstBegun(burst.begin(), burst.begin() + 7);
  struct Case {
    const char* what;
    Bytes received;
    bool bursts;
    bool preambles;
    int replyEnd;
  };
  // Preambles count only as the tail of what arrived: after a whole burst frame they are true,
  // after a whole reply they are false.
  const Case cases[] = {
      {"a burst frame arriving", burstBegun, true, false, -1},
      {"a whole burst frame", burst, true, false, -1},
      {"preambles", Bytes(4, 0xFF), false, true, -1},
      {"a burst frame, then preambles", Cat({burst, Bytes(3, 0xFF)}), false, true, -1},
      {"a reply arriving", Cat({Bytes(5, 0xFF), {0x86, 0xA1}}), false, false, -1},
      {"noise", Bytes{0x12, 0x34}, false, false, -1},
      {"a whole reply", reply, false, false, -1},
      {"a reply, then a burst frame arriving", Cat({reply, burstBegun}), false, false, replyEnd},
      {"a reply, then preambles", Cat({reply, Bytes(5, 0xFF)}), false, false, -1},
      {"a reply, then noise", Cat({reply, {0x12}}), false, false, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OnlyBurstsSoFar(c.received), c.bursts) << c.what;
    EXPECT_EQ(PreamblesSoFar(c.received), c.preambles) << c.what;
    EXPECT_EQ(ReplyEndBeforeBurst(c.received), c.replyEnd) << c.what;
  }
}

TEST(ReplyScan, ACutShortFramePassesOnlyWhenTheBytesReceivedXorToZero) {
  // Delimiter, address, command 1, byte count 9 (claims more than arrives), status, then bytes
  // chosen so that what arrived XORs to zero.
  Bytes frame = Cat({{0x86}, Address{}.bytes(), {1, 9, 0, 0}});
  // Appending the XOR of the bytes so far makes the received frame XOR to zero.
  frame.push_back(Xor(frame));
  // The frame claims nine data bytes but far fewer arrive; the zeros Scan leaves after them change
  // no XOR, so the checksum test still passes.
  const ReplyScan r = Scan(Cat({Bytes(3, 0xFF), frame}));
  EXPECT_TRUE(r.checksumOk);
}

TEST(ReplyScan, ExtendedProfileFrameTakesItsLengthAfterTheStatusBytes) {
  // 300 data bytes are more than a one-byte count can state, so the length must come from the
  // extended layout.
  Bytes data(300);
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<std::uint8_t>(i * 7);
  const Bytes reply = ExtendedReply(Address{}, data);
  const ReplyScan r = Scan(reply);
  ASSERT_TRUE(r.checksumOk);
  EXPECT_EQ(r.iAddress, 5);
  // frameEnd is 312 bytes past the delimiter at index 5, and the next check ties it to the reply's
  // last byte.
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
  // Preambles at 2496-2498 and the delimiter in the last byte, 2499, so nothing after the
  // delimiter lies inside the array.
  for (std::size_t i = kBuffer - 4; i < kBuffer - 1; ++i)
    tail[i] = 0xFF;
  tail[kBuffer - 1] = 0x86;
  EXPECT_FALSE(ScanReply(tail, static_cast<int>(kBuffer)).found);
}

TEST(ReplyScan, TheScanGivesUpOnAFrameStartingBeyondIndex999) {
  // With 1000 zeros the preambles start at 1000 and the reply is not found; with 990 they start at
  // 990, delimiter at 995, and it is found and checked.
  const Bytes late = Cat({Bytes(1000, 0x00), Reply1(5)});
  EXPECT_FALSE(Scan(late).found);
  const Bytes early = Cat({Bytes(990, 0x00), Reply1(5)});
  EXPECT_TRUE(Scan(early).checksumOk);
}

}  // namespace
}  // namespace tv::test
