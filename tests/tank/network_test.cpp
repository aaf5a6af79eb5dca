#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "comm/communication_network.h"
#include "tank_scenario.h"

// A tank reached over HART-IP, through the simulated gateway, under virtual time.
namespace tv::test {
namespace {

using ::testing::Contains;

TEST(NetworkTank, AGatewayThatGoesAwayIsReachedAgainAndPollingGoesOn) {
  TankScenario t(RadarSensor(), {}, 0, Link::Network);
  t.StartAndLoad();
  const int readings = t.seen.pvReadings;
  t.gateway->dropAll();
  t.scheduler.advance(1);  // the connection's end crosses the network
  EXPECT_THAT(t.seen.statusPanels, Contains("4:127.0.0.2 lost: closed by the server"));
  EXPECT_EQ(t.seen.statusPanels.back(), "5:Network Connection Error");

  // The channel connects again a second later; the ticks meanwhile find no session.
  const std::size_t before = t.sent.size();
  t.scheduler.advance(999);
  EXPECT_EQ(t.sent.size(), before);
  EXPECT_EQ(t.gateway->connections(), 0u);
  t.scheduler.advance(10);
  EXPECT_EQ(t.seen.statusPanels.back(), "6:127.0.0.2 open");
  EXPECT_EQ(t.gateway->sessions(), 1u);
  t.scheduler.advance(4'000);
  EXPECT_GE(t.seen.pvReadings, readings + 1);
  EXPECT_EQ(t.tank->Get_SensorType(), 1);  // the same model: no new identification
}

TEST(NetworkTank, NoDeviceAtTheAddressIsTheGatewaysErrorAndNoResponse) {
  TankScenario t(RadarSensor(), {}, 5, Link::Network);
  t.tank->Start_Communication();
  t.scheduler.advance(3'500);
  EXPECT_EQ(t.seen.identities, 0);
  EXPECT_THAT(t.seen.statusPanels,
              Contains("5:HART-IP Token-Passing PDU error, invalid selection"));
  EXPECT_THAT(t.seen.lastStatus, Contains("No Response"));
  auto& channel = dynamic_cast<TCommunication_Network&>(t.tank->Get_Comm_Channel());
  EXPECT_EQ(channel.Get_Session(), TCommunication_Network::Session::Open);
}

TEST(NetworkTank, AStoppedTankKeepsItsSessionAlive) {
  TankScenario t(UltrasonicSensor(), {}, 0, Link::Network);
  int keepAlives = 0;
  t.gateway->onTrace = [&](const std::string& line) {
    if (line.find(": request 2 sequence ") != std::string::npos) ++keepAlives;
  };
  t.StartAndLoad();
  t.tank->Stop_Communication();
  keepAlives = 0;
  t.scheduler.advance(120'000);  // four times the inactivity close time
  EXPECT_EQ(t.gateway->sessions(), 1u);
  EXPECT_EQ(keepAlives, 8);  // one every 15 s
}

TEST(NetworkTank, DestroyingTheTankClosesTheSession) {
  TankScenario t(RadarSensor(), {}, 0, Link::Network);
  t.scheduler.advance(10);
  ASSERT_EQ(t.gateway->sessions(), 1u);
  t.tank.reset();
  t.scheduler.advance(10);
  EXPECT_EQ(t.gateway->connections(), 0u);
}

}  // namespace
}  // namespace tv::test
