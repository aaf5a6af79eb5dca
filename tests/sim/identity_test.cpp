/*
 * Checks how simulated sensors answer HART command 0 and how they pick which frames to answer at
 * all. The Identity tests are parameterised over models and identity overrides, and expectIdentity
 * checks the 22 data bytes in both the short-frame and the long-frame reply. The SimAddressing
 * tests cover frames meant for other devices, a corrupted checksum, the one-time cold-start flag
 * and unknown commands, each through a Bench that sends raw request bytes and decodes what comes
 * back.
 */
#include <gtest/gtest.h>

#include "sim_test_support.h"

namespace tv::sim {
namespace {

using namespace testing;

// One model's expected identity: device type, software and hardware revision, and the 24-bit
// device id.
struct IdentityCase {
  SensorConfig config;
  std::uint16_t deviceType;
  std::uint8_t software, hardware;
  std::uint32_t deviceId;
};

class Identity : public ::testing::TestWithParam<IdentityCase> {};

// The 22 bytes of command 0 in the HART 7 layout, as the master takes them apart.
void expectIdentity(const Bytes& d, const IdentityCase& c) {
  ASSERT_EQ(d.size(), 22u);
  EXPECT_EQ(d[0], 254);
  // Multi-byte fields are big-endian: the device type is bytes 1–2 and the device id bytes 9–11.
  EXPECT_EQ(d[1] * 256 + d[2], c.deviceType);
  EXPECT_EQ(d[3], 5);  // request preambles
  EXPECT_EQ(d[4], 7);  // universal revision
  EXPECT_EQ(d[5], 0);  // device revision
  EXPECT_EQ(d[6], c.software);
  // The hardware revision sits in the upper five bits of byte 7.
  EXPECT_EQ(d[7] >> 3, c.hardware);
  EXPECT_EQ(d[7] & 0x07, 0);  // Bell 202 current loop
  EXPECT_EQ((d[9] << 16) | (d[10] << 8) | d[11], c.deviceId);
  EXPECT_EQ(d[12], 5);  // response preambles
  EXPECT_EQ(d[17] * 256 + d[18], 0x605A);
  EXPECT_EQ(d[19] * 256 + d[20], 0x605A);
}

// With the sensor moved to polling address 5, a short frame to address 4 gets no reply at all.
TEST_P(Identity, AnswersCommandZeroToTheShortFrameAtItsPollingAddress) {
  const auto& c = GetParam();
  SensorConfig config = c.config;
  config.identity.pollingAddress = 5;
  Bench bench(config);
  EXPECT_FALSE(bench.askShort(4).has_value());
  const auto reply = bench.askShort(5);
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->delimiter, 0x06);
  // The echoed address byte is polling address 5 with bit 0x80 set, and byteCount 24 is the 22
  // data bytes plus the two status bytes.
  EXPECT_EQ(reply->address, Bytes{0x85});
  EXPECT_EQ(reply->command, 0);
  EXPECT_EQ(reply->byteCount, 24);
  expectIdentity(reply->data, c);
}

TEST_P(Identity, AnswersCommandZeroToItsLongAddressAndEchoesIt) {
  const auto& c = GetParam();
  Bench bench(c.config);
  const auto reply = bench.ok(0);
  EXPECT_EQ(reply.delimiter, 0x86);
  // The expected long address is 0x80 with the low six bits of the device type's high byte, then
  // its low byte, then the three device id bytes; for the radar, 0xE1B6 and id 1 give A1 B6 00 00
  // 01.
  EXPECT_EQ(reply.address, (Bytes{static_cast<std::uint8_t>(0x80 | ((c.deviceType >> 8) & 0x3F)),
                                  static_cast<std::uint8_t>(c.deviceType & 0xFF),
                                  static_cast<std::uint8_t>(c.deviceId >> 16),
                                  static_cast<std::uint8_t>(c.deviceId >> 8),
                                  static_cast<std::uint8_t>(c.deviceId)}));
  expectIdentity(reply.data, c);
}

// Takes the config by value, so the model's defaults stay untouched.
SensorConfig withRevisions(SensorConfig c, std::uint8_t software, std::uint8_t hardware,
                           std::uint32_t id) {
  c.identity.softwareRevision = software;
  c.identity.hardwareRevision = hardware;
  c.identity.deviceId = id;
  return c;
}

INSTANTIATE_TEST_SUITE_P(Models, Identity,
                         ::testing::Values(IdentityCase{radar(), 0xE1B6, 2, 2, 0x000001},
                                           IdentityCase{ultrasonic(), 0xE281, 1, 1, 0x000002},
                                           IdentityCase{withRevisions(radar(), 1, 0, 0xABCDEF),
                                                        0xE1B6, 1, 0, 0xABCDEF}));

TEST(SimAddressing, IgnoresFramesForOtherDevicesAndShortFramesOfOtherCommands) {
  Bench bench;
  const auto& r = bench.record();
  // Another device id, another device type, and command 1 with a short address.
  EXPECT_TRUE(bench.send(longRequest(longAddress(r.deviceType, 0x000009), 1)).empty());
  EXPECT_TRUE(bench.send(longRequest(longAddress(kUltrasonicDeviceType, r.deviceId), 1)).empty());
  Bytes shortCommand1{0xFF, 0xFF, 0xFF, 0x02, 0x80, 0x01, 0x00};
  // The checksum covers the frame after the three preambles.
  shortCommand1.push_back(checksum(std::span(shortCommand1).subspan(3)));
  EXPECT_TRUE(bench.send(shortCommand1).empty());
  // A secondary master (bit 0x80 clear) is answered, with its own address byte echoed.
  auto address = longAddress(r.deviceType, r.deviceId);
  address[0] &= 0x7F;
  const auto replies = bench.send(longRequest(address, 1));
  ASSERT_EQ(replies.size(), 1u);
  const auto reply = decodeReply(joined(replies[0]));
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->address[0], address[0]);
}

TEST(SimAddressing, AnswersACorruptedRequestWithACommunicationError) {
  Bench bench;
  Bytes request = longRequest(longAddress(kRadarDeviceType, 1), 1);
  // Flipping a bit of the checksum byte makes the frame corrupt, yet the sensor still answers,
  // with status 0x88 and no data.
  request.back() ^= 0x20;
  const auto replies = bench.send(request);
  ASSERT_EQ(replies.size(), 1u);
  const auto reply = decodeReply(joined(replies[0]));
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->status1, 0x88);  // communication error: checksum
  EXPECT_EQ(reply->status2, 0);
  EXPECT_TRUE(reply->data.empty());
}

TEST(SimAddressing, ReportsColdStartOnceAndAnswersUnknownCommandsWith64) {
  Bench bench;
  // The cold-start bit 0x20 of the second status byte is set in the first reply only.
  EXPECT_EQ(bench.ok(1).status2 & 0x20, 0x20);
  EXPECT_EQ(bench.ok(1).status2 & 0x20, 0);
  struct Case {
    SensorConfig config;
    std::uint8_t command;
  };
  // Each model has its own set of unknown commands; all of them must be answered with status 64
  // and no data.
  const Case unknown[] = {{radar(), 4},        {radar(), 124},     {radar(), 140},
                          {radar(), 200},      {ultrasonic(), 47}, {ultrasonic(), 130},
                          {ultrasonic(), 150}, {ultrasonic(), 203}};
  for (const auto& c : unknown) {
    Bench b(c.config);
    const auto reply = b.ask(c.command);
    ASSERT_TRUE(reply.has_value()) << int{c.command};
    EXPECT_EQ(reply->status1, 64) << int{c.command};
    EXPECT_TRUE(reply->data.empty());
  }
}

}  // namespace
}  // namespace tv::sim
