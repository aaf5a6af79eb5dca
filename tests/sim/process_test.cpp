/*
 * Tests the simulated level process and the values it puts on the wire. LevelMotion is checked
 * directly as a function of time; the other tests drive a Bench, moving its virtual clock with
 * advance and reading the distance from command 1, loop current and percent from command 2 and
 * flags from the reply's status2. The range is set with commands 35, 36 and 37, and lost echo is
 * raised and cleared straight on the bench's sensor so the reaction to it can be timed.
 */
#include <gtest/gtest.h>

#include "sim/process_values.h"
#include "sim_test_support.h"

namespace tv::sim {
namespace {

using namespace testing;

// Command 35's data: feet, the 20 mA distance, the 4 mA distance.
Bytes rangeFeet(float urv, float lrv) {
  // Byte 0 is the units byte the comment above calls feet; the two floats follow, the 20 mA
  // distance first.
  Bytes d{44};
  for (auto b : floatBytes(urv))
    d.push_back(b);
  for (auto b : floatBytes(lrv))
    d.push_back(b);
  return d;
}

TEST(SimLevel, FillsThenDrainsOverOnePeriod) {
  // A 600000 ms period moving the distance between 216 and 48 inches: 216 at 0, the midpoint (216
  // + 48) / 2 = 132 at a quarter period, 48 at half, and at 750000 ms the curve repeats its value
  // from 150000.
  const LevelMotion m{48.0, 216.0, 600'000, 0};
  struct Case {
    std::int64_t ms;
    double inches;
  };
  const Case cases[] = {{0, 216.0},       {150'000, 132.0}, {300'000, 48.0},
                        {450'000, 132.0}, {600'000, 216.0}, {750'000, 132.0}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(m.distanceInches(c.ms), c.inches) << c.ms;
}

TEST(SimLevel, DistanceCurrentAndPercentChangeBetweenPolls) {
  Bench bench;
  // Command 1 carries the distance as a float from byte 1; command 2 carries the current at byte 0
  // and the percent at byte 4.
  const auto pv1 = bench.ok(1).data;
  const auto loop1 = bench.ok(2).data;
  bench.advance(1000);
  const auto pv2 = bench.ok(1).data;
  const auto loop2 = bench.ok(2).data;
  // Filling: the surface comes closer, current and percent rise.
  EXPECT_LT(f32(pv2, 1), f32(pv1, 1));
  EXPECT_GT(f32(loop2, 0), f32(loop1, 0));
  EXPECT_GT(f32(loop2, 4), f32(loop1, 4));
}

TEST(SimLevel, FourMilliampsAtTheFourMilliampDistanceAndTwentyAtTheTwenty) {
  Bench bench;
  // Make the distance measured now the 20 mA point (36) and, later, the 4 mA point (37).
  bench.advance(60'000);
  bench.ok(36);
  auto loop = bench.ok(2).data;
  EXPECT_NEAR(f32(loop, 0), 20.0f, 1e-4);
  EXPECT_NEAR(f32(loop, 4), 100.0f, 1e-3);
  bench.advance(120'000);
  bench.ok(37);
  loop = bench.ok(2).data;
  EXPECT_NEAR(f32(loop, 0), 4.0f, 1e-4);
  EXPECT_NEAR(f32(loop, 4), 0.0f, 1e-3);
  // With the surface half-way between the two points the loop carries 12 mA.
  const float distance = f32(bench.ok(1).data, 1);
  // The 20 mA point is one foot nearer than the surface and the 4 mA point one foot farther, so
  // the surface sits at the middle: 4 + 16 x 0.5 = 12 mA.
  bench.ok(35, rangeFeet(distance - 1.0f, distance + 1.0f));
  EXPECT_NEAR(f32(bench.ok(2).data, 0), 12.0f, 1e-3);
}

TEST(SimLevel, CurrentSaturatesOutsideTheRange) {
  Bench bench;
  // The current stops at 3.8 mA instead of following the line below 4, while the percent is still
  // reported negative and status2 bit 0x04 is raised.
  bench.ok(35, rangeFeet(2.0f, 5.0f));  // the surface is farther than 5 ft
  const auto reply = bench.ok(2);
  EXPECT_FLOAT_EQ(f32(reply.data, 0), 3.8f);
  EXPECT_LT(f32(reply.data, 4), 0.0f);
  EXPECT_EQ(reply.status2 & 0x04, 0x04);
}

TEST(SimLevel, LostEchoHoldsTheDistanceAndDrivesTheAlarmCurrentAfterTheDelay) {
  struct Case {
    SensorConfig config;
    std::uint8_t current;
    std::uint8_t minutes;
    float alarm;
  };
  SensorConfig oldRadar = radar();
  oldRadar.identity.softwareRevision = 1;
  // The bytes go to command 127 (current choice) and command 129 (delay in minutes); the same
  // choice 1 gives 3.8 mA on the ordinary radar but 3.5 mA on one with software revision 1.
  const Case cases[] = {{radar(), 0, 2, 22.0f},
                        {radar(), 1, 1, 3.8f},
                        {oldRadar, 1, 1, 3.5f},
                        {ultrasonic(), 1, 4, 3.5f}};
  for (const auto& c : cases) {
    Bench bench(c.config);
    bench.ok(127, {c.current});
    bench.ok(129, {c.minutes});
    bench.sensor().loseEcho(bench.now());
    const float held = f32(bench.ok(1).data, 1);
    const float before = f32(bench.ok(2).data, 0);
    // One millisecond short of the delay (for 2 minutes, 119999 ms) the distance and current must
    // still be held; the one more millisecond below is enough to switch to the alarm current.
    bench.advance(c.minutes * 60'000 - 1);
    EXPECT_EQ(f32(bench.ok(1).data, 1), held);
    EXPECT_EQ(f32(bench.ok(2).data, 0), before);
    bench.advance(1);
    EXPECT_FLOAT_EQ(f32(bench.ok(2).data, 0), c.alarm);
    bench.sensor().regainEcho();
    EXPECT_NE(f32(bench.ok(2).data, 0), c.alarm);
  }
}

TEST(SimLevel, MoreStatusIsFlaggedUntilCommand48IsRead) {
  Bench bench(ultrasonic());
  // Bit 0x10 of status2 follows changes rather than the condition: it rises on losing the echo, is
  // cleared by reading command 48, and rises again when the echo comes back.
  EXPECT_EQ(bench.ok(1).status2 & 0x10, 0);
  bench.sensor().loseEcho(bench.now());
  EXPECT_EQ(bench.ok(1).status2 & 0x10, 0x10);
  const auto status = bench.ok(48);
  EXPECT_EQ(status.data[0] & 0x01, 0x01);  // loss of echo
  EXPECT_EQ(status.status2 & 0x10, 0);
  EXPECT_EQ(bench.ok(1).status2 & 0x10, 0);
  bench.sensor().regainEcho();
  EXPECT_EQ(bench.ok(2).status2 & 0x10, 0x10);
  EXPECT_EQ(bench.ok(48).data[0], 0);
}

TEST(SimLevel, MaximumTemperatureFollowsTheProcessAndResets) {
  Bench bench(ultrasonic());
  // The electronics warm up towards 25 C within a quarter hour; the record keeps the highest.
  EXPECT_FLOAT_EQ(f32(bench.ok(137, {0}).data, 0), 28.4f);
  const float reset = f32(bench.ok(137, {1}).data, 0);
  EXPECT_NEAR(reset, 21.0f, 0.01f);
  bench.advance(900'000);
  EXPECT_NEAR(f32(bench.ok(137, {0}).data, 0), 25.0f, 0.01f);
}

}  // namespace
}  // namespace tv::sim
