#include <gtest/gtest.h>

#include <algorithm>

#include <set>

#include "hart/radar.h"
#include "hart/ultrasonic.h"
#include "tank_scenario.h"

namespace tv::test {
namespace {

struct StartupCase {
  const char* name;
  sim::SensorConfig (*config)();
  std::vector<int> commands;  // as the sensor receives them
  int step;                   // percent per counted reply
  // Replies the controller settles for 100 ms before the next tick: the generic session's
  // identity (the model is chosen) and a radar's calibration block (it is checked).
  std::set<std::size_t> settled;
  std::size_t loadedByReply;  // the reply (counted from 1) that ends the loading display
  int loadedByCommand;        // and the command it answers
  std::string description;
};

// Each model over a HART modem and over HART-IP: the same requests at the same ticks.
class Startup : public ::testing::TestWithParam<std::tuple<StartupCase, Link>> {
 protected:
  static const StartupCase& Case() { return std::get<0>(GetParam()); }
  static Link Over() { return std::get<1>(GetParam()); }
};

void RunUntilReplies(TankScenario& t, std::size_t n) {
  while (t.seen.replies.size() < n && t.scheduler.nowMs() < 60'000)
    t.scheduler.advance(10);
}

template <typename T>
std::vector<T> First(const std::vector<T>& v, std::size_t n) {
  return {v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size()))};
}

TEST_P(Startup, IdentifiesLoadsTheModelAndSettlesIntoThePollingPair) {
  const StartupCase& c = Case();
  TankScenario t(c.config(), {}, 0, Over());
  t.tank->Start_Communication();
  RunUntilReplies(t, c.commands.size());

  ASSERT_EQ(First(t.Commands(), c.commands.size()), c.commands);
  ASSERT_GE(t.seen.sendTimes.size(), c.commands.size());
  // A modem's port carries the identity request at the tank's first tick; a HART-IP session as
  // soon as it has opened, a few loop turns after the start.
  if (Over() == Link::Serial)
    EXPECT_EQ(t.seen.sendTimes[0], 1000);
  else
    EXPECT_LT(t.seen.sendTimes[0], 100);
  for (std::size_t i = 1; i < c.commands.size(); ++i) {
    const SentCommand& reply = t.seen.replies[i - 1];
    ASSERT_EQ(reply.command, c.commands[i - 1]) << "reply " << i - 1;
    const std::int64_t expected =
        c.settled.count(i - 1) ? reply.ms + 100 + 1000 : t.seen.sendTimes[i - 1] + 1000;
    EXPECT_EQ(t.seen.sendTimes[i], expected)
        << "send " << i << " (command " << c.commands[i] << ")";
  }

  // 0 when the indicator shows, a step for the identity and one per counted reply, 100 at the
  // last reply of the list.
  std::vector<int> progress{0};
  for (int v = c.step; v < 100 - c.step / 2; v += c.step)
    progress.push_back(v);
  progress.push_back(100);
  EXPECT_EQ(t.seen.progress, progress);
  EXPECT_EQ(t.tank->Get_Loading_ProgressBar_StepSize(), c.step);
  EXPECT_EQ(t.seen.captions,
            (std::vector<std::string>{"Loading Probe Data ", "Probe Data Loaded "}));
  EXPECT_EQ(t.seen.loadingVisible, (std::vector<bool>{true, false}));
  ASSERT_FALSE(t.seen.sensorType.empty());
  EXPECT_EQ(t.seen.sensorType.back(), c.description);
  EXPECT_TRUE(t.tank->Get_Allow_Direct_Edit());
  EXPECT_FALSE(t.tank->Get_Startup_Mode());
  EXPECT_TRUE(t.seen.messages.empty());
  EXPECT_EQ(t.seen.terminations, 0);
  EXPECT_EQ(t.seen.uncalibrated, 0);
}

TEST_P(Startup, TheLoadingDisplayEndsWithTheReplyAfterTheListIsCounted) {
  const StartupCase& c = Case();
  TankScenario t(c.config(), {}, 0, Over());
  t.tank->Start_Communication();
  RunUntilReplies(t, c.loadedByReply - 1);
  EXPECT_FALSE(t.tank->Get_Allow_Direct_Edit());
  EXPECT_TRUE(t.tank->Get_Startup_Mode());
  RunUntilReplies(t, c.loadedByReply);
  EXPECT_EQ(t.seen.replies.back().command, c.loadedByCommand);
  EXPECT_TRUE(t.tank->Get_Allow_Direct_Edit());
  EXPECT_FALSE(t.tank->Get_Startup_Mode());
}

INSTANTIATE_TEST_SUITE_P(
    Models, Startup,
    ::testing::Combine(
        ::testing::Values(StartupCase{"Radar",
                                      RadarSensor,
                                      {0, 0, 125, 14, 15, 1, 2, 12, 13, 7, 20, 136, 1, 2, 1, 2},
                                      8,
                                      {0, 2},
                                      13,
                                      1,
                                      "26 GHz Radar  Range: 30 Feet  Low Dielectric: OFF"},
                          StartupCase{"Ultrasonic",
                                      UltrasonicSensor,
                                      {0, 0, 48, 14, 15, 125, 1, 2, 12, 13, 7, 20, 1, 2, 1, 2},
                                      9,
                                      {0},
                                      12,
                                      20,
                                      "69 kHz Ultrasonic   Range: 25 Feet"}),
        ::testing::Values(Link::Serial, Link::Network, Link::NetworkUdp)),
    [](const ::testing::TestParamInfo<std::tuple<StartupCase, Link>>& p) {
      const Link link = std::get<1>(p.param);
      return std::string(std::get<0>(p.param).name) + (link == Link::Network      ? "OverHartIp"
                                                       : link == Link::NetworkUdp ? "OverHartIpUdp"
                                                                                  : "OverModem");
    });

TEST(StartupAgain, TheSameSensorKeepsItsModelAndCountsFromTheIdentity) {
  TankScenario t(RadarSensor());
  t.StartAndLoad();
  const THART_Base* model = &t.tank->Get_HART();
  ASSERT_NE(t.SessionAs<THART_Radar_Alpha>(), nullptr);

  t.tank->Stop_Communication();
  EXPECT_EQ(t.seen.operations.back(), "Stopped");
  EXPECT_FALSE(t.tank->Get_Allow_Direct_Edit());
  t.scheduler.advance(5000);
  t.sent.clear();
  t.seen.progress.clear();
  t.seen.sendTimes.clear();

  t.StartAndLoad();
  EXPECT_EQ(&t.tank->Get_HART(), model);
  const std::vector<int> expected{0, 125, 14, 15, 1, 2, 12, 13, 7, 20, 136, 1};
  EXPECT_EQ(First(t.Commands(), expected.size()), expected);
  // No settling pause for the identity: the next command goes out at the next tick.
  ASSERT_GE(t.seen.sendTimes.size(), 2u);
  EXPECT_EQ(t.seen.sendTimes[1] - t.seen.sendTimes[0], 1000);
  EXPECT_EQ(t.seen.progress, (std::vector<int>{0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 100}));
  EXPECT_TRUE(t.tank->Get_Allow_Direct_Edit());
}

TEST(StartupAgain, AnAnswerStillOnItsWayAtAQuickRestartDoesNotStopTheLoading) {
  TankScenario t(RadarSensor());
  t.StartAndLoad();
  // Stop right after a request went out and start again at once: its answer arrives after the
  // new start, before the new identity request has gone out.
  const auto before = t.sent.size();
  while (t.sent.size() == before)
    t.scheduler.advance(1);
  t.tank->Stop_Communication();
  t.tank->Start_Communication();
  t.sent.clear();
  t.scheduler.advance(999);
  ASSERT_TRUE(t.sent.empty());
  EXPECT_EQ(t.Commands(), std::vector<int>{});
  for (int s = 0; s < 30 && !t.tank->Get_Allow_Direct_Edit(); ++s)
    t.scheduler.advance(1000);
  EXPECT_TRUE(t.tank->Get_Allow_Direct_Edit());
  ASSERT_FALSE(t.sent.empty());
  EXPECT_EQ(t.sent.front().command, 0);
  EXPECT_EQ(t.seen.progress.back(), 100);
}

TEST(StartupSingleTank, LoadingDoneEntersEditModeWithTheModelsMenus) {
  TankOptions options;
  options.singleTank = true;
  TankScenario t(RadarSensor(), options);
  t.StartAndLoad();
  EXPECT_EQ(t.seen.editRequests, std::vector<bool>{true});
  EXPECT_EQ(t.seen.tankEdits, std::vector<bool>{true});
  EXPECT_TRUE(t.tank->EditMode());
  EXPECT_TRUE(t.tank->Get_HART().Get_Menu_Item(1));
  EXPECT_TRUE(t.tank->Get_HART().Get_Menu_Item(12));  // software revision 2: pipe control

  t.tank->Remove_Edit_Checkmark();
  EXPECT_FALSE(t.tank->EditMode());
  EXPECT_EQ(t.seen.tankEdits, (std::vector<bool>{true, false}));
}

// One of several tanks waits for the operator to pick it, its tools known for when they do.
TEST(StartupSingleTank, SeveralTanksStayOutOfEditModeWithTheirToolsKnown) {
  TankScenario t(RadarSensor());
  t.StartAndLoad();
  EXPECT_TRUE(t.seen.editRequests.empty());
  EXPECT_FALSE(t.tank->EditMode());
  EXPECT_TRUE(t.tank->Get_HART().Get_Menu_Item(1));
  t.tank->cbEditTankSettingsClick(true);
  EXPECT_TRUE(t.tank->EditMode());
  EXPECT_EQ(t.seen.tankEdits, std::vector<bool>{true});
}

// The model's own identity read after the generic session's is no missed answer: a clean start
// never says "No Response".
TEST(Startup, ACleanStartSaysNoResponseNever) {
  TankScenario t(RadarSensor());
  t.StartAndLoad();
  ASSERT_TRUE(t.tank->Get_Allow_Direct_Edit());
  EXPECT_EQ(std::count(t.seen.lastStatus.begin(), t.seen.lastStatus.end(), "No Response"), 0);
}

}  // namespace
}  // namespace tv::test
