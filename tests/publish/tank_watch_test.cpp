#include <gtest/gtest.h>

#include "event/wall_clock.h"
#include "hart/hart_base.h"
#include "publish/tank_watch.h"
#include "publish_test_support.h"
#include "tank/tank_scenario.h"

namespace tv {
namespace {

using test::At;
using test::TankScenario;

struct Heard : TankWatch::Listener {
  void tankReading(Reading r) override { readings.push_back(std::move(r)); }
  void tankState(int, TankState s) override { states.push_back({now(), s}); }
  void tankIdentity(int, const std::string& json) override { identities.push_back(json); }
  void tankConfig(int, const std::string& json) override { configs.push_back(json); }

  std::function<std::int64_t()> now;
  std::vector<Reading> readings;
  std::vector<std::pair<std::int64_t, TankState>> states;
  std::vector<std::string> identities;
  std::vector<std::string> configs;
};

struct WatchFixture : ::testing::Test {
  WatchFixture() : scenario(test::RadarSensor()) {
    heard.now = [this] { return scenario.scheduler.nowMs(); };
    watch = std::make_unique<TankWatch>(*scenario.tank, heard,
                                        SchedulerWallClock(scenario.scheduler, At()));
  }
  TankScenario scenario;
  Heard heard;
  std::unique_ptr<TankWatch> watch;
};

// Nothing while the model's start-up list is read (it reads 1 and 2 once each); then one
// reading for every reply to command 1 or 2, with the values the session holds right then.
TEST_F(WatchFixture, ReadingsBeginOnceTheSensorIsLoadedOneForEachReply) {
  scenario.StartAndLoad();
  ASSERT_FALSE(heard.states.empty());
  EXPECT_EQ(heard.states.back().second, TankState::Polling);
  scenario.scheduler.advance(10'000);
  std::size_t pollingReplies = 0;
  for (const auto& reply : scenario.seen.replies)
    pollingReplies += (reply.command == 1 || reply.command == 2) ? 1 : 0;
  EXPECT_EQ(heard.readings.size(), pollingReplies - 2);
  EXPECT_GE(heard.readings.size(), 10u);
  const THART_Base& h = scenario.tank->Get_HART();
  const Reading& last = heard.readings.back();
  EXPECT_EQ(last.tankId, 1);
  ASSERT_TRUE(last.distance && last.currentMa && last.percent);
  EXPECT_EQ(*last.distance, h.Get_PV());
  EXPECT_EQ(*last.currentMa, h.Get_PV_Current());
  EXPECT_EQ(*last.percent, h.Get_PV_Percent());
  EXPECT_EQ(last.unit, "Feet");
  std::int64_t lastPollingReply = -1;
  for (const auto& reply : scenario.seen.replies) {
    if (reply.command == 1 || reply.command == 2) lastPollingReply = reply.ms;
  }
  EXPECT_EQ(last.time, At(lastPollingReply));
  EXPECT_EQ(last.status, "Success");
}

TEST_F(WatchFixture, StatesGoFromLoadingToPollingOnce) {
  scenario.StartAndLoad();
  scenario.scheduler.advance(5'000);
  ASSERT_EQ(heard.states.size(), 2u);
  EXPECT_EQ(heard.states[0], std::make_pair(std::int64_t{0}, TankState::Loading));
  EXPECT_EQ(heard.states[1].second, TankState::Polling);
}

// Three requests in a row without an answer: "no-response" at the fourth request; the first
// answer after that is polling again.
TEST_F(WatchFixture, NoResponseAfterThreeUnansweredRequestsAndBackOnTheNextAnswer) {
  scenario.StartAndLoad();
  // Half a second after a request, its answer in: the next request is the first unanswered.
  scenario.scheduler.advance(3'500);
  const std::size_t sendsBefore = scenario.seen.sendTimes.size();
  const std::size_t readingsBefore = heard.readings.size();
  scenario.sensor.faults().noReply = sim::FaultCount::times(5);
  scenario.scheduler.advance(10'000);
  const auto& sends = scenario.seen.sendTimes;
  ASSERT_GE(sends.size(), sendsBefore + 6);
  ASSERT_EQ(heard.states.size(), 4u);
  EXPECT_EQ(heard.states[2], std::make_pair(sends[sendsBefore + 3], TankState::NoResponse));
  EXPECT_EQ(heard.states[3].second, TankState::Polling);
  EXPECT_GT(heard.states[3].first, sends[sendsBefore + 5]);
  EXPECT_LT(heard.states[3].first, sends[sendsBefore + 6]);
  EXPECT_GT(heard.readings.size(), readingsBefore);
}

// Identity and settings once the sensor is loaded, not again while they stay the same; a new
// damping read at the next start is passed on.
TEST_F(WatchFixture, IdentityAndSettingsAreGivenWhenTheyChange) {
  scenario.StartAndLoad();
  scenario.scheduler.advance(10'000);
  ASSERT_EQ(heard.identities.size(), 1u);
  ASSERT_EQ(heard.configs.size(), 1u);
  EXPECT_NE(heard.identities[0].find("\"model\":\"radar\""), std::string::npos);
  EXPECT_NE(heard.configs[0].find("\"damping_s\":5"), std::string::npos) << heard.configs[0];
  scenario.sensor.state().record.damping = 7.5f;
  scenario.tank->Stop_Communication();
  scenario.StartAndLoad();
  scenario.scheduler.advance(3'000);
  EXPECT_EQ(heard.identities.size(), 1u);
  ASSERT_EQ(heard.configs.size(), 2u);
  EXPECT_NE(heard.configs[1].find("\"damping_s\":7.5"), std::string::npos) << heard.configs[1];
}

// The watch goes before the tank: the tank's view keeps working, nothing reaches the listener.
TEST_F(WatchFixture, AfterTheWatchIsGoneTheTankPollsOnUnheard) {
  scenario.StartAndLoad();
  const std::size_t heardBefore = heard.readings.size();
  const int shownBefore = scenario.seen.pvReadings;
  watch.reset();
  scenario.scheduler.advance(5'000);
  EXPECT_EQ(heard.readings.size(), heardBefore);
  EXPECT_GT(scenario.seen.pvReadings, shownBefore);
}

}  // namespace
}  // namespace tv
