/*
 * Drives a tank controller against one simulated sensor under virtual time and checks its polling:
 * one request per one-second tick, repeats reported as No Response, waiting out a reply still
 * arriving, sending nothing while paused for a dialog, alternating distance and current reads, and
 * reporting the age of stale readings.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "sim/faults.h"
#include "tank_scenario.h"

namespace tv::test {
namespace {

TEST(Polling, AnUnansweredCommandGoesOutEverySecondAndShowsNoResponse) {
  sim::SensorConfig config = RadarSensor();
  config.faults.noReply = sim::FaultCount::always();
  TankScenario t(config);
  t.tank->Start_Communication();

  t.scheduler.advance(1000);
  EXPECT_TRUE(t.seen.lastStatus.empty());  // the first hand-out is no repetition
  t.scheduler.advance(1000);
  EXPECT_EQ(t.seen.lastStatus, std::vector<std::string>{"No Response"});
  t.scheduler.advance(3200);
  // Five ticks by 5200 ms, each resending command 0 because no identity ever arrives; only the
  // last four are repeats, hence four No Response statuses.
  EXPECT_EQ(t.seen.sendTimes, (std::vector<std::int64_t>{1000, 2000, 3000, 4000, 5000}));
  EXPECT_EQ(t.Commands(), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(t.seen.lastStatus.size(), 4u);
  EXPECT_EQ(t.seen.identities, 0);
}

TEST(Polling, TicksWithAnAnswerStillArrivingSendNothingAndTheFifthClearsTheBuffer) {
  sim::SensorConfig config = RadarSensor();
  config.faults.splitChunk = 1;  // a byte every 300 ms: the line never goes quiet for 380 ms
  config.faults.splitGapMs = 300;
  TankScenario t(config);
  t.tank->Start_Communication();
  t.scheduler.advance(1000);
  ASSERT_EQ(t.seen.sendTimes.size(), 1u);

  std::vector<int> attempts;
  // Each tick that finds bytes still trickling in counts an attempt without writing; the fifth
  // gives up, clears the partial reply and resets the count to 0.
  for (int tick = 0; tick < 5; ++tick) {
    t.scheduler.advance(1000);
    attempts.push_back(t.tank->Get_Send_Attempts());
  }
  EXPECT_EQ(attempts, (std::vector<int>{1, 2, 3, 4, 0}));
  EXPECT_EQ(t.tank->Get_Comm_Channel().Get_Byte_Count(), 0);  // cleared at the fifth tick
  EXPECT_EQ(t.seen.sendTimes.size(), 1u);
  EXPECT_EQ(t.seen.lastStatus, std::vector<std::string>(5, "Partial Response - clearing buffer"));
}

TEST(Polling, PausedForADialogNothingIsSentUntilResumed) {
  TankScenario t(RadarSensor());
  t.StartAndLoad();
  t.tank->Pause_Communication(true);
  // Pausing sets the HART layer's calibration flag; while it is set the ticks send nothing.
  EXPECT_TRUE(t.tank->Get_HART().Get_Calibration());
  const std::size_t before = t.seen.sendTimes.size();
  t.scheduler.advance(5000);
  EXPECT_EQ(t.seen.sendTimes.size(), before);

  t.tank->Pause_Communication(false);
  EXPECT_FALSE(t.tank->Get_HART().Get_Calibration());
  t.scheduler.advance(2000);
  // Two ticks after resuming, one request each.
  EXPECT_EQ(t.seen.sendTimes.size(), before + 2);
}

TEST(Polling, TheSteadyCycleFeedsTheReadingsAndTheOperation) {
  TankScenario t(UltrasonicSensor());
  t.StartAndLoad();
  const int distance = t.seen.pvReadings;
  const int current = t.seen.currentReadings;
  t.scheduler.advance(4000);
  // Four ticks give two distance and two current readings, so the steady cycle alternates between
  // the two commands.
  EXPECT_EQ(t.seen.pvReadings, distance + 2);
  EXPECT_EQ(t.seen.currentReadings, current + 2);
  const auto& ops = t.seen.operations;
  ASSERT_GE(ops.size(), 2u);
  EXPECT_TRUE(
      (ops[ops.size() - 2] == "Reading Distance" && ops.back() == "Reading Current and Level") ||
      (ops[ops.size() - 2] == "Reading Current and Level" && ops.back() == "Reading Distance"));
}

// While no reply comes the view is told the readings' age at every tick once they are older
// than two polling cycles; the next reading says they are fresh again.
TEST(Polling, ReadingsOlderThanTwoCyclesAreReportedWithTheirAge) {
  TankScenario t(RadarSensor());
  t.StartAndLoad();
  ASSERT_TRUE(t.tank->Get_Allow_Direct_Edit());
  t.scheduler.advance(3000);
  EXPECT_TRUE(t.seen.readingAges.empty());
  t.sensor.faults().noReply = sim::FaultCount::always();
  t.scheduler.advance(6000);
  const std::vector<std::int64_t> ages = t.seen.readingAges;
  // The first age is reported once the last reading is over two cycles old, then one more per
  // tick, each exactly one cycle older.
  ASSERT_GE(ages.size(), 3u);
  EXPECT_GT(ages.front(), 2 * TankController::kPollingMs);
  EXPECT_LE(ages.front(), 3 * TankController::kPollingMs);
  for (std::size_t i = 1; i < ages.size(); ++i)
    EXPECT_EQ(ages[i] - ages[i - 1], TankController::kPollingMs);
  t.sensor.faults().noReply = {};
  t.scheduler.advance(4000);
  ASSERT_FALSE(t.seen.readingAges.empty());
  EXPECT_EQ(t.seen.readingAges.back(), 0);
}

}  // namespace
}  // namespace tv::test
