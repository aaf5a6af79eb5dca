#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "comm/communication_network.h"
#include "sim/gateway_datagram_socket.h"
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

// Started before its HART-IP session is open, a tank asks for the identity as soon as the session
// opens, not a tick later.
TEST(NetworkTank, TheFirstRequestGoesOutAsSoonAsTheSessionOpens) {
  for (const Link link : {Link::Network, Link::NetworkUdp}) {
    TankScenario t(RadarSensor(), {}, 0, link);
    t.tank->Start_Communication();
    t.scheduler.advance(20);
    ASSERT_FALSE(t.sent.empty()) << (link == Link::Network ? "TCP" : "UDP");
    EXPECT_EQ(t.sent[0].command, 0);
    EXPECT_LE(t.sent[0].ms, 10);
    t.scheduler.advance(1000);
    EXPECT_EQ(t.seen.identities, 1);
  }
}

// Over UDP, a request or an answer lost on the way is sent again and polling goes on.
TEST(NetworkTank, OverUdpALostDatagramIsSentAgain) {
  TankScenario t(RadarSensor(), {}, 0, Link::NetworkUdp);
  sim::GatewayDatagramSocket* socket = nullptr;
  t.tank.reset();
  TankOptions options;
  TDevice_Record device;
  device.TankID = 1;
  device.CommType = ctNetwork;
  device.IP_Address = "127.0.0.2";
  device.Protocol = kHartIpUdp;
  options.datagrams = [&](Scheduler& s) {
    auto d = std::make_unique<sim::GatewayDatagramSocket>(s, *t.gateway);
    socket = d.get();
    return d;
  };
  TankController tank(device, 1, t.scheduler, t.queue, {}, std::move(options));
  int distances = 0;
  tank.onPVDistance = [&] { ++distances; };
  tank.Start_Communication();
  t.scheduler.advance(30'000);
  ASSERT_GT(distances, 0);
  ASSERT_NE(socket, nullptr);
  const std::size_t sent = t.sent.size();
  socket->loseToGateway = 1;
  socket->loseToClient = 1;
  t.scheduler.advance(10'000);
  EXPECT_GE(t.sent.size(), sent + 4);
  const int before = distances;
  t.scheduler.advance(10'000);
  EXPECT_GE(distances, before + 3);
  EXPECT_EQ(dynamic_cast<TCommunication_Network&>(tank.Get_Comm_Channel()).Get_Session(),
            TCommunication_Network::Session::Open);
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
