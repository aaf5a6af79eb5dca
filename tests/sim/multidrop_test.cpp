/*
 * Tests the multidrop line built from parsed simulator options, and the option parser on its own.
 * Parse turns command-line words into the line's sensor configs through parseSimOptions and
 * lineOf. Answering sends one request across the whole line and reports which sensors replied, so
 * a test can check that each sensor answers only its own short and long addresses. The SimOptions
 * tests check which sensor each option belongs to, the default device ids, the HART-IP address
 * forms and the lines the parser must refuse.
 */
#include "sim/multidrop.h"

#include <gtest/gtest.h>

#include <variant>

#include "sim/sim_options.h"
#include "sim_test_support.h"

namespace tv::sim {
namespace {

using namespace testing;

std::vector<SensorConfig> Parse(std::vector<std::string_view> args) {
  const auto parsed = parseSimOptions(args);
  // A parse error is reported as a test failure, but the test goes on with an empty line.
  if (const auto* e = std::get_if<OptionError>(&parsed)) ADD_FAILURE() << e->message;
  if (!std::holds_alternative<SimOptions>(parsed)) return {};
  return lineOf(std::get<SimOptions>(parsed));
}

// Who answered a request on the line: the polling addresses of the replies' senders.
std::vector<int> Answering(Multidrop& line, const Bytes& request) {
  std::vector<int> who;
  // Each transmission on the line is one sensor's reply; a reply that does not decode is counted
  // as -1.
  for (const Transmission& t : line.receive(request, 0)) {
    const auto reply = decodeReply(joined(t));
    if (!reply) {
      who.push_back(-1);
      continue;
    }
    // A short reply carries the polling address, a long one the device id's last byte.
    who.push_back(reply->address.size() == 1 ? reply->address[0] & 0x3F : reply->address[4]);
  }
  return who;
}

// In these tests the expected device ids carry the polling address in the middle byte and 1 for a
// radar, 2 for an ultrasonic, in the last byte. Addresses 0 and 3 hold no sensor.
TEST(Multidrop, EverySensorAnswersOnlyItsOwnAddresses) {
  Multidrop line(Parse({"--sensor", "radar:1", "--sensor", "ultrasonic:2", "--sensor", "radar:7"}),
                 0);
  ASSERT_EQ(line.size(), 3u);
  EXPECT_EQ(Answering(line, shortRequest(1)), std::vector<int>{1});
  EXPECT_EQ(Answering(line, shortRequest(2)), std::vector<int>{2});
  EXPECT_EQ(Answering(line, shortRequest(7)), std::vector<int>{7});
  EXPECT_TRUE(Answering(line, shortRequest(0)).empty());
  // Long frames: radars 0x000101 and 0x000701, the ultrasonic 0x000202.
  EXPECT_EQ(Answering(line, longRequest(longAddress(kRadarDeviceType, 0x000701), 1)),
            std::vector<int>{0x01});
  EXPECT_EQ(Answering(line, longRequest(longAddress(kUltrasonicDeviceType, 0x000202), 1)),
            std::vector<int>{0x02});
  // A long address must match both device type and device id, so a radar type with the
  // ultrasonic's id reaches nobody.
  EXPECT_TRUE(Answering(line, longRequest(longAddress(kRadarDeviceType, 0x000202), 1)).empty());
  EXPECT_EQ(line.atAddress(2)->record().model, Model::Ultrasonic);
  EXPECT_EQ(line.atAddress(3), nullptr);
}

// Two radars of the same model must read different distances at the same moment.
TEST(Multidrop, SensorsOnALineReadDifferentLevels) {
  Multidrop line(Parse({"--sensor", "radar:1", "--sensor", "radar:2"}), 0);
  EXPECT_NE(line.sensor(0).processAt(60'000).distanceInches,
            line.sensor(1).processAt(60'000).distanceInches);
}

TEST(SimOptions, SensorOptionsBelongToTheSensorNamedLast) {
  // Options before the first --sensor belong to the sensor set up by --model. Later ones belong to
  // the --sensor named just before them, and --device-id is read as hex, so AB becomes 0xAB.
  const auto line =
      Parse({"--model", "ultrasonic", "--address", "4", "--fault", "busy=2", "--sensor", "radar:1",
             "--uncalibrated", "--fault", "no-reply", "--sensor", "radar:9", "--device-id", "AB"});
  ASSERT_EQ(line.size(), 3u);
  EXPECT_EQ(line[0].model, Model::Ultrasonic);
  EXPECT_EQ(line[0].identity.pollingAddress, 4);
  EXPECT_TRUE(line[0].faults.busy.active());
  EXPECT_FALSE(line[0].faults.noReply.active());
  EXPECT_FALSE(line[0].identity.deviceId.has_value());  // the model's own
  EXPECT_EQ(line[1].identity.pollingAddress, 1);
  EXPECT_TRUE(line[1].identity.uncalibrated);
  EXPECT_TRUE(line[1].faults.noReply.active());
  EXPECT_EQ(line[1].identity.deviceId, 0x000101u);
  EXPECT_FALSE(line[2].faults.noReply.active());
  EXPECT_EQ(line[2].identity.deviceId, 0xABu);
}

TEST(SimOptions, WithoutModelTheFirstSensorLeads) {
  // Without --model, the first --sensor is sensor 0; with no address given it sits at address 0
  // with id 0x000002.
  const auto line = Parse({"--sensor", "ultrasonic", "--sensor", "radar:3"});
  ASSERT_EQ(line.size(), 2u);
  EXPECT_EQ(line[0].model, Model::Ultrasonic);
  EXPECT_EQ(line[0].identity.pollingAddress, 0);
  EXPECT_EQ(line[0].identity.deviceId, 0x000002u);
  EXPECT_EQ(line[1].identity.deviceId, 0x000301u);
}

TEST(SimOptions, HartIpTakesALocalAddressAndAPort) {
  // Without a port, 5094 is used; an explicit port 0 is kept as 0.
  for (const auto& [text, host, port] : {std::tuple{"127.0.0.2", "127.0.0.2", 5094},
                                         {"127.0.0.3:15094", "127.0.0.3", 15094},
                                         {"127.0.0.4:0", "127.0.0.4", 0}}) {
    const auto parsed =
        parseSimOptions(std::vector<std::string_view>{"--model", "radar", "--hart-ip", text});
    ASSERT_TRUE(std::holds_alternative<SimOptions>(parsed)) << text;
    const auto at = hartIpAddress(*std::get<SimOptions>(parsed).hartIp);
    ASSERT_TRUE(at) << text;
    EXPECT_EQ(at->host, host);
    EXPECT_EQ(at->port, port);
  }
}

TEST(SimOptions, RefusesLinesThatCannotBe) {
  // Each must be refused with a message. The cases are an unknown model, address 64, an empty or
  // missing address, two sensors at one address, --model's sensor at address 0 colliding with
  // radar:0, and device id 1 repeating the first radar's. They also include options given before
  // any sensor without --model, --uncalibrated on an ultrasonic, a host name, port 70000 and a
  // missing --hart-ip value.
  const std::vector<std::vector<std::string_view>> bad = {
      {"--sensor", "laser:1"},
      {"--sensor", "radar:64"},
      {"--sensor", "radar:"},
      {"--sensor"},
      {"--sensor", "radar:1", "--sensor", "ultrasonic:1"},
      {"--model", "radar", "--sensor", "radar:0"},
      {"--model", "radar", "--sensor", "radar:2", "--device-id", "1"},
      {"--uncalibrated", "--sensor", "radar:2"},
      {"--address", "2", "--sensor", "radar:3"},
      {"--sensor", "ultrasonic:2", "--uncalibrated"},
      {"--model", "radar", "--hart-ip", "gateway.local"},
      {"--model", "radar", "--hart-ip", "127.0.0.2:70000"},
      {"--model", "radar", "--hart-ip"},
  };
  for (const auto& args : bad) {
    const auto parsed = parseSimOptions(args);
    ASSERT_TRUE(std::holds_alternative<OptionError>(parsed)) << ::testing::PrintToString(args);
    EXPECT_FALSE(std::get<OptionError>(parsed).message.empty());
  }
}

}  // namespace
}  // namespace tv::sim
