/*
 * Tests a sensor reboot: after command 42 answers, the sensor stays silent for rebootMs of virtual
 * time and then starts cold, keeping a written setting but dropping a fixed current. Bytes that
 * arrive while it is down are thrown away, even when the rest of the frame arrives after it is
 * back.
 */
#include <gtest/gtest.h>

#include "sim_test_support.h"

namespace tv::sim {
namespace {

using namespace testing;

TEST(SimReboot, DeviceResetAnswersThenFallsSilentThenStartsAfresh) {
  SensorConfig config = ultrasonic();
  config.rebootMs = 3000;
  Bench bench(config);
  bench.ok(1);
  bench.ok(17, Bytes(24, 0x20));    // a setting survives
  bench.ok(40, floatBytes(15.0f));  // fixed current does not
  // Command 148's single byte reads 1 here and 2 after the reboot.
  EXPECT_EQ(bench.ok(148).data, Bytes{1});
  // The reset is answered with no data, and from then on neither long-frame nor short-frame
  // requests get a reply.
  const auto reset = bench.ok(42);
  EXPECT_TRUE(reset.data.empty());
  EXPECT_FALSE(bench.ask(1).has_value());
  EXPECT_FALSE(bench.askShort(0).has_value());
  // At 2999 of the 3000 ms it is still silent; the one more millisecond brings it back.
  bench.advance(2999);
  EXPECT_FALSE(bench.ask(1).has_value());
  bench.advance(1);
  const auto first = bench.ok(2);
  EXPECT_EQ(first.status2 & 0x20, 0x20);  // cold start
  EXPECT_EQ(first.status2 & 0x08, 0);     // signalling again
  EXPECT_NE(f32(first.data, 0), 15.0f);
  EXPECT_EQ(bench.ok(148).data, Bytes{2});
  EXPECT_EQ(bench.ok(12).data, Bytes(24, 0x20));
}

TEST(SimReboot, BytesArrivingDuringTheRebootAreLost) {
  SensorConfig config = radar();
  config.rebootMs = 1000;
  Bench bench(config);
  bench.sensor().reboot(bench.now());
  // Half a request during the reboot, the rest after it: no frame.
  const Bytes request = longRequest(longAddress(kRadarDeviceType, 1), 1);
  // The first 8 bytes are discarded, so the tail alone forms no frame; a whole request sent
  // afterwards is answered.
  const Bytes head(request.begin(), request.begin() + 8);
  const Bytes tail(request.begin() + 8, request.end());
  EXPECT_TRUE(bench.send(head).empty());
  bench.advance(1000);
  EXPECT_TRUE(bench.send(tail).empty());
  EXPECT_TRUE(bench.ask(1).has_value());
}

}  // namespace
}  // namespace tv::sim
