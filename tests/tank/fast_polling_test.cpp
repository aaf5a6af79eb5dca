// Fast polling under virtual time against the simulated sensors on a 1200-baud line: each
// request goes out the inter-transaction gap (8 characters, 74 ms) after the last answer was
// taken, also after an identity or a calibration block (whose settling pause is over at once);
// the steady cycle is 3, 2; a sensor that does not implement command 3 is polled with 1 and 2.

#include <gtest/gtest.h>

#include <algorithm>

#include "sim/faults.h"
#include "tank_scenario.h"

namespace tv::test {
namespace {

constexpr std::int64_t kGapMs = 74;  // 8 characters of 11 bits at 1200 baud, rounded up

TankOptions Fast() {
  TankOptions o;
  o.fastPolling = true;
  return o;
}

void RunUntilReplies(TankScenario& t, std::size_t n) {
  while (t.seen.replies.size() < n && t.scheduler.nowMs() < 60'000)
    t.scheduler.advance(1);
}

std::vector<int> CommandsFrom(const TankScenario& t, std::size_t from) {
  const auto all = t.Commands();
  return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
}

struct FastStartCase {
  const char* name;
  sim::SensorConfig (*config)();
  std::vector<int> commands;  // as the sensor receives them, into the steady cycle
  std::string description;
};

std::ostream& operator<<(std::ostream& os, const FastStartCase& c) {
  return os << c.name;
}

class FastStart : public ::testing::TestWithParam<FastStartCase> {};

TEST_P(FastStart, EveryRequestGoesOutTheGapAfterTheLastAnswer) {
  const FastStartCase& c = GetParam();
  TankScenario t(c.config(), Fast());
  t.tank->Start_Communication();
  RunUntilReplies(t, c.commands.size());

  ASSERT_EQ(t.Commands(), c.commands);
  ASSERT_EQ(t.seen.sendTimes.size(), c.commands.size());
  EXPECT_EQ(t.seen.sendTimes[0], kGapMs);
  for (std::size_t i = 1; i < c.commands.size(); ++i) {
    const SentCommand& answer = t.seen.replies[i - 1];
    ASSERT_EQ(answer.command, c.commands[i - 1]) << "reply " << i - 1;
    EXPECT_EQ(t.seen.sendTimes[i], answer.ms + kGapMs)
        << "send " << i << " (command " << c.commands[i] << ")";
  }
  EXPECT_TRUE(t.tank->Get_Allow_Direct_Edit());
  ASSERT_FALSE(t.seen.sensorType.empty());
  EXPECT_EQ(t.seen.sensorType.back(), c.description);
  EXPECT_TRUE(t.tank->Get_Comm_Channel().frameCompleteDelivery());
  EXPECT_TRUE(t.seen.lastStatus.empty() ||
              t.seen.lastStatus == std::vector<std::string>{"No Response"})
      << "only the model's own identity request repeats a command";
}

INSTANTIATE_TEST_SUITE_P(
    Sensors, FastStart,
    ::testing::Values(FastStartCase{"radar",
                                    &RadarSensor,
                                    {0, 0, 125, 14, 15, 1, 2, 12, 13, 7, 20, 136, 3, 2, 3, 2},
                                    "26 GHz Radar  Range: 30 Feet  Low Dielectric: OFF"},
                      FastStartCase{"ultrasonic",
                                    &UltrasonicSensor,
                                    {0, 0, 48, 14, 15, 125, 1, 2, 12, 13, 7, 20, 3, 2, 3, 2},
                                    "69 kHz Ultrasonic   Range: 25 Feet"}),
    [](const auto& p) { return std::string(p.param.name); });

// Over HART-IP every response is a whole frame: the next request goes out the gap after it.
TEST(FastCycle, OverHartIpEveryRequestGoesOutTheGapAfterTheAnswer) {
  TankScenario t(RadarSensor(), Fast(), 0, Link::Network);
  t.tank->Start_Communication();
  RunUntilReplies(t, 16);
  ASSERT_GE(t.seen.replies.size(), 16U);
  ASSERT_GE(t.seen.sendTimes.size(), 16U);
  EXPECT_TRUE(t.tank->Get_Allow_Direct_Edit());
  // From the model's own identity read on (the generic session's first reply waits for the
  // model's choice).
  for (std::size_t i = 2; i < 16; ++i)
    EXPECT_EQ(t.seen.sendTimes[i], t.seen.replies[i - 1].ms + kGapMs) << "send " << i;
}

// Command 3 brings distance and current, command 2 current and level: every reading the panel
// shows is refreshed once a cycle, and the current twice.
TEST(FastCycle, CommandThreeShowsDistanceAndCurrentAndTwoShowsCurrent) {
  TankScenario t(RadarSensor(), Fast());
  t.StartAndLoad();
  RunUntilReplies(t, t.seen.replies.size() + 1);
  const int distance = t.seen.pvReadings;
  const int current = t.seen.currentReadings;
  const std::size_t from = t.seen.replies.size();
  RunUntilReplies(t, from + 6);
  int threes = 0, twos = 0;
  for (std::size_t i = from; i < from + 6; ++i) {
    threes += t.seen.replies[i].command == 3;
    twos += t.seen.replies[i].command == 2;
  }
  EXPECT_EQ(threes, 3);
  EXPECT_EQ(twos, 3);
  EXPECT_EQ(t.seen.pvReadings - distance, threes);
  EXPECT_EQ(t.seen.currentReadings - current, threes + twos);
  EXPECT_EQ(t.seen.operations.back(), t.seen.replies.back().command == 3
                                          ? "Reading Distance and Current"
                                          : "Reading Current and Level");
}

// With the level standing still, a distance read with command 3 is shown exactly as the same
// distance read with command 1: value and unit, sub-value and sub-unit.
TEST(FastCycle, ADistanceFromCommandThreeIsSplitForDisplayAsFromCommandOne) {
  auto still = [] {
    sim::SensorConfig c = RadarSensor();
    c.motion.nearInches = c.motion.farInches = 101.5;
    return c;
  };
  TankScenario normal(still());
  normal.StartAndLoad();
  normal.scheduler.advance(2000);
  TankScenario fast(still(), Fast());
  fast.StartAndLoad();
  while (fast.seen.replies.back().command != 3)
    fast.scheduler.advance(1);
  const THART_Base& n = normal.tank->Get_HART();
  const THART_Base& f = fast.tank->Get_HART();
  EXPECT_FALSE(f.is_PV_NaN());
  EXPECT_EQ(f.Get_PV(), n.Get_PV());
  EXPECT_EQ(f.Get_PV_value(), n.Get_PV_value());
  EXPECT_EQ(f.Get_PV_value_Unit(), n.Get_PV_value_Unit());
  EXPECT_EQ(f.Get_PV_SubValue(), n.Get_PV_SubValue());
  EXPECT_EQ(f.Get_PV_subValue_Unit(), n.Get_PV_subValue_Unit());
  EXPECT_FALSE(f.Get_PV_subValue_Unit().empty());
  EXPECT_EQ(f.Get_PV_Current(), n.Get_PV_Current());
}

TEST(FastCycle, ASensorWithoutCommandThreeIsPolledWithOneAndTwo) {
  sim::SensorConfig config = RadarSensor();
  config.faults.codes.push_back({3, 64, sim::FaultCount::always()});
  TankScenario t(config, Fast());
  t.StartAndLoad();
  RunUntilReplies(t, 18);
  // The start-up list, command 3 once, then the 1/2 pair from where the cycle stood.
  EXPECT_EQ(CommandsFrom(t, 12), (std::vector<int>{3, 2, 1, 2, 1, 2}));
  EXPECT_TRUE(t.tank->Get_Command3_Refused());
  EXPECT_TRUE(std::count(t.seen.lastStatus.begin(), t.seen.lastStatus.end(), "No Response") <= 1);

  // A new start may find another sensor on the line: command 3 is tried again.
  t.tank->Stop_Communication();
  t.scheduler.advance(2000);
  const std::size_t before = t.sent.size();
  t.tank->Start_Communication();
  EXPECT_FALSE(t.tank->Get_Command3_Refused());
  RunUntilReplies(t, t.seen.replies.size() + 13);
  EXPECT_EQ(CommandsFrom(t, before + 11).front(), 3);
}

TEST(FastCycle, AnUnansweredRequestGoesOutAgainAfterOneSecond) {
  TankScenario t(RadarSensor(), Fast());
  t.StartAndLoad();
  RunUntilReplies(t, t.seen.replies.size() + 1);
  t.sensor.faults().noReply = sim::FaultCount::times(2);
  const std::size_t from = t.seen.sendTimes.size();
  RunUntilReplies(t, t.seen.replies.size() + 2);
  ASSERT_GE(t.seen.sendTimes.size(), from + 4);
  const std::int64_t first = t.seen.sendTimes[from];
  EXPECT_EQ(t.seen.sendTimes[from + 1], first + 1000);
  EXPECT_EQ(t.seen.sendTimes[from + 2], first + 2000);
  EXPECT_EQ(t.sent[t.sent.size() - 3].command, t.sent[t.sent.size() - 2].command);
  // Answered again: back to the gap.
  const SentCommand& answer = t.seen.replies[t.seen.replies.size() - 2];
  EXPECT_EQ(t.seen.sendTimes[from + 3], answer.ms + kGapMs);
}

// Only a whole reply frees the line early. After a spoilt reply the next request waits for the
// tick, a second after the last one; noise after a reply is still arriving at the tick after
// the gap, which then waits a full tick more.
TEST(FastCycle, AnAnswerThatIsNoWholeReplyLeavesTheNextRequestToTheTick) {
  TankScenario t(RadarSensor(), Fast());
  t.StartAndLoad();
  RunUntilReplies(t, t.seen.replies.size() + 1);
  t.sensor.faults().badChecksum = sim::FaultCount::times(1);
  std::size_t from = t.seen.sendTimes.size();
  RunUntilReplies(t, t.seen.replies.size() + 2);
  ASSERT_GE(t.seen.sendTimes.size(), from + 2);
  EXPECT_EQ(t.seen.sendTimes[from + 1], t.seen.sendTimes[from] + 1000);

  ASSERT_FALSE(sim::addFault(t.sensor.faults(), "stray=3,30").has_value());
  from = t.seen.sendTimes.size();
  const std::size_t answers = t.seen.replies.size();
  RunUntilReplies(t, answers + 3);  // the reply, the noise, the next reply
  ASSERT_GE(t.seen.sendTimes.size(), from + 2);
  EXPECT_EQ(t.seen.sendTimes[from + 1], t.seen.replies[answers].ms + kGapMs + 1000);
  EXPECT_EQ(t.seen.lastStatus.back(), "Partial Response - clearing buffer");
}

// On and off while polling: the pace, the cycle and the channel's delivery follow; a new channel
// takes the delivery over.
TEST(FastSwitch, FollowsWhilePollingAndSurvivesAChangeOfChannel) {
  TankOptions options;
  options.hooks.selectCommunication = [](TDevice_Record& d) {
    d.CommType = ctSerial_1200Baud;
    d.CommNumber = 2;
    return true;
  };
  TankScenario t(UltrasonicSensor(), options);
  t.StartAndLoad();
  EXPECT_FALSE(t.tank->Get_Comm_Channel().frameCompleteDelivery());

  t.tank->Set_Fast_Polling(true);
  EXPECT_TRUE(t.tank->Get_Fast_Polling());
  EXPECT_TRUE(t.tank->Get_Comm_Channel().frameCompleteDelivery());
  const std::size_t from = t.seen.replies.size();
  RunUntilReplies(t, from + 6);
  EXPECT_EQ(t.seen.sendTimes.back(), t.seen.replies[t.seen.replies.size() - 2].ms + kGapMs);
  const auto fastCycle = CommandsFrom(t, t.sent.size() - 4);
  EXPECT_TRUE(std::find(fastCycle.begin(), fastCycle.end(), 3) != fastCycle.end());

  ASSERT_TRUE(t.tank->Change_Communication());
  EXPECT_TRUE(t.tank->Get_Comm_Channel().frameCompleteDelivery());

  t.tank->Set_Fast_Polling(false);
  EXPECT_FALSE(t.tank->Get_Comm_Channel().frameCompleteDelivery());
  t.scheduler.advance(3000);
  const std::size_t slow = t.seen.sendTimes.size();
  t.scheduler.advance(4000);
  ASSERT_EQ(t.seen.sendTimes.size(), slow + 4);
  for (std::size_t i = slow; i < slow + 4; ++i)
    EXPECT_EQ(t.seen.sendTimes[i], t.seen.sendTimes[i - 1] + 1000);
  const auto slowCycle = CommandsFrom(t, t.sent.size() - 4);
  EXPECT_EQ(std::count(slowCycle.begin(), slowCycle.end(), 1), 2);
  EXPECT_EQ(std::count(slowCycle.begin(), slowCycle.end(), 2), 2);
}

}  // namespace
}  // namespace tv::test
