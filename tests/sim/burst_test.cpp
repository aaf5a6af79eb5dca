#include <gtest/gtest.h>

#include <algorithm>

#include "event/manual_scheduler.h"
#include "sim/simulated_port.h"
#include "sim_test_support.h"

namespace tv::sim {
namespace {

using namespace testing;

SensorConfig Bursting(int periodMs) {
  SensorConfig c = radar();
  c.identity.burst = true;
  c.identity.burstPeriodMs = periodMs;
  return c;
}

// A device in burst mode sets bit 6 of the first address byte of every reply, short or long.
TEST(BurstMode, EveryReplyCarriesTheBurstBit) {
  Bench plain(radar());
  Bench burst(Bursting(0));
  const auto shortPlain = plain.askShort(0);
  const auto shortBurst = burst.askShort(0);
  ASSERT_TRUE(shortPlain && shortBurst);
  EXPECT_EQ(shortPlain->address, Bytes{0x80});
  EXPECT_EQ(shortBurst->address, Bytes{0xC0});
  EXPECT_EQ(shortBurst->data, shortPlain->data);

  const Reply longBurst = burst.ok(1);
  ASSERT_EQ(longBurst.address.size(), 5u);
  EXPECT_EQ(longBurst.address[0], 0x80 | 0x40 | (kRadarDeviceType >> 8 & 0x3F));
  EXPECT_EQ(longBurst.delimiter, 0x86);
  // Without a period there is no burst message.
  EXPECT_FALSE(burst.sensor().nextBurstMs().has_value());
  EXPECT_TRUE(burst.sensor().bursts(100'000).empty());
}

// With a period, the burst messages (the reply to command 3 under delimiter 0x81) arrive that
// often, naming the primary and the secondary master in turn.
TEST(BurstMode, BurstMessagesArriveEveryPeriodOnAQuietLine) {
  ManualScheduler scheduler;
  SimulatedSensor sensor(Bursting(500), scheduler.nowMs());
  SimulatedPort port(scheduler, sensor, 20);
  Bytes received;
  port.onDataAvailable = [&](std::size_t n) {
    Bytes b(n);
    b.resize(port.read(b));
    received.insert(received.end(), b.begin(), b.end());
  };
  port.open(SerialSettings{1200});
  scheduler.advance(2'400);

  std::vector<Reply> frames;
  std::span<const std::uint8_t> rest(received);
  while (const auto r = decodeReply(rest)) {
    frames.push_back(*r);
    const std::size_t used =
        r->garbage + static_cast<std::size_t>(r->preambles) + 8 + r->byteCount + 1;
    rest = rest.subspan(std::min(used, rest.size()));
  }
  ASSERT_EQ(frames.size(), 4u);  // at 0.5, 1, 1.5 and 2 s
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].delimiter, 0x81);
    EXPECT_EQ(frames[i].command, 3);
    EXPECT_EQ(frames[i].address[0] & 0x40, 0x40);
    EXPECT_EQ(frames[i].address[0] & 0x80, i % 2 == 0 ? 0x80 : 0x00) << i;
    EXPECT_EQ(frames[i].data.size(), 4u + 5 + 5);  // current, PV and SV
  }
}

// A burst that falls due while the line carries a transaction waits until it is quiet: it never
// cuts into a request's reply.
TEST(BurstMode, ABurstDueDuringATransactionWaitsForTheLineToBeQuiet) {
  ManualScheduler scheduler;
  SimulatedSensor sensor(Bursting(200), scheduler.nowMs());
  SimulatedPort port(scheduler, sensor, 20);
  Bytes received;
  port.onDataAvailable = [&](std::size_t n) {
    Bytes b(n);
    b.resize(port.read(b));
    received.insert(received.end(), b.begin(), b.end());
  };
  port.open(SerialSettings{1200});
  scheduler.advance(150);
  received.clear();
  port.write(shortRequest(0));  // its reply occupies the line from about 261 ms to 560 ms
  scheduler.advance(1000);
  const auto first = decodeReply(received);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->delimiter, 0x06);
  EXPECT_EQ(first->garbage, 0u) << "no burst before the reply";
}

TEST(GenericDevice, NamesItsMakerAndAnswersTheUniversalCommandsOnly) {
  SensorConfig c;
  c.model = Model::Generic;
  c.identity.manufacturer = 0x0011;
  c.identity.deviceType = 0x1145;
  c.identity.pvUnit = 17;
  Bench bench(c);
  const auto identity = bench.askShort(0);
  ASSERT_TRUE(identity.has_value());
  const Bytes& d = identity->data;
  ASSERT_EQ(d.size(), 22u);
  EXPECT_EQ((d[1] << 8) | d[2], 0x1145);
  EXPECT_EQ(d[13], 4);  // device variables
  EXPECT_EQ((d[17] << 8) | d[18], 0x0011);

  const Reply pv = bench.ok(1);
  EXPECT_EQ(pv.data.at(0), 17);
  const Reply dynamic = bench.ok(3);
  ASSERT_EQ(dynamic.data.size(), 4u + 4 * 5);
  EXPECT_EQ(dynamic.data[4], 17);
  EXPECT_EQ(dynamic.data[9], 32);   // degrees Celsius
  EXPECT_EQ(dynamic.data[14], 7);   // bar
  EXPECT_EQ(dynamic.data[19], 57);  // percent
  const float current = f32(dynamic.data, 0);
  const float percent = f32(dynamic.data, 20);
  EXPECT_NEAR(current, 4.0f + 0.16f * percent, 1e-3f);
  EXPECT_NEAR(f32(dynamic.data, 5), percent, 1e-3f);  // 0..100 L/min by default

  const Reply range = bench.ok(15);
  EXPECT_EQ(range.data.at(2), 17);
  EXPECT_FLOAT_EQ(f32(range.data, 3), 100.0f);
  for (std::uint8_t command : {125, 134, 47, 35}) {
    const auto refused = bench.ask(command, command == 35 ? Bytes(9, 0) : Bytes{});
    ASSERT_TRUE(refused.has_value()) << int(command);
    EXPECT_EQ(refused->status1, 64) << int(command);
  }
}

}  // namespace
}  // namespace tv::sim
