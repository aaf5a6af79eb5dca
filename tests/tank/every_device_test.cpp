// Every conforming HART device reads: the maker's sensors in burst mode and another maker's
// device, over a serial line and over HART-IP (TCP and UDP), at the normal pace and fast, and
// found by a scan.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "hart/generic_device.h"
#include "hart/radar.h"
#include "tank/sensor_scan.h"
#include "tank_scenario.h"

namespace tv::test {
namespace {

struct Device {
  const char* name;
  sim::SensorConfig config;
  int manufacturer;
  bool otherMaker;
};

sim::SensorConfig Bursting(sim::SensorConfig c, int periodMs) {
  c.identity.burst = true;
  c.identity.burstPeriodMs = periodMs;
  return c;
}

sim::SensorConfig OtherMakers() {
  sim::SensorConfig c;
  c.model = sim::Model::Generic;
  return c;
}

const Device kDevices[] = {
    {"radar with the burst bit", Bursting(RadarSensor(), 0), 0x605A, false},
    {"radar sending burst messages", Bursting(RadarSensor(), 700), 0x605A, false},
    {"ultrasonic sending burst messages", Bursting(UltrasonicSensor(), 450), 0x605A, false},
    {"another maker's device", OtherMakers(), 0x0026, true},
    {"another maker's device in burst mode", Bursting(OtherMakers(), 900), 0x0026, true},
};

struct Case {
  const Device* device;
  Link link;
  bool fast;
};

std::string Name(const Case& c) {
  std::string name = c.device->name;
  name += c.link == Link::Serial    ? ", serial"
          : c.link == Link::Network ? ", HART-IP TCP"
                                    : ", HART-IP UDP";
  name += c.fast ? ", fast" : "";
  std::replace_if(
      name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
  return name;
}

// Every device over every link, at the normal pace and, with `fast`, fast too.
std::vector<Case> Cases(bool fast) {
  std::vector<Case> cases;
  for (const Device& d : kDevices) {
    for (const Link link : {Link::Serial, Link::Network, Link::NetworkUdp}) {
      cases.push_back({&d, link, false});
      if (fast) cases.push_back({&d, link, true});
    }
  }
  return cases;
}

class EveryDevice : public ::testing::TestWithParam<Case> {};
// The scan has one pace.
class EveryDeviceScanned : public ::testing::TestWithParam<Case> {};

// Identified, its start-up reads done, then read steadily.
TEST_P(EveryDevice, IsIdentifiedLoadedAndPolled) {
  const Case& c = GetParam();
  TankOptions options;
  options.fastPolling = c.fast;
  TankScenario t(c.device->config, options, 0, c.link);
  t.StartAndLoad();
  ASSERT_TRUE(t.tank->Get_Allow_Direct_Edit()) << "loaded";
  EXPECT_EQ(t.tank->Get_HART().Get_Manufacture(), c.device->manufacturer);
  EXPECT_EQ(t.tank->Is_Other_Makers_Device(), c.device->otherMaker);
  EXPECT_EQ(t.SessionAs<THART_Generic>() != nullptr, c.device->otherMaker);
  EXPECT_TRUE(t.seen.messages.empty());

  const int before = t.seen.pvReadings;
  const int currentBefore = t.seen.currentReadings;
  t.scheduler.advance(20'000);
  // At least a distance or PV every other second, fast or not.
  EXPECT_GE(t.seen.pvReadings - before, 8);
  EXPECT_GE(t.seen.currentReadings - currentBefore, 8);
  EXPECT_FALSE(t.tank->Get_HART().is_PV_NaN());
}

// The scan finds the device and reads its tag.
TEST_P(EveryDeviceScanned, IsFoundByTheScan) {
  const Case& c = GetParam();
  TankScenario t(c.device->config, {}, 0, c.link);
  t.scheduler.advance(2'000);  // a HART-IP session opens
  SensorScan scan(t.scheduler, t.tank->Get_Comm_Channel(), ScanOptions{0, 2});
  std::optional<bool> cancelled;
  scan.onDone = [&](bool cancel) { cancelled = cancel; };
  scan.start();
  t.scheduler.advance(30'000);
  ASSERT_EQ(cancelled, false);
  ASSERT_EQ(scan.found().size(), 1u);
  const ScanFound& found = scan.found()[0];
  EXPECT_EQ(found.address, 0);
  EXPECT_EQ(found.identity.FManufacture, c.device->manufacturer);
  EXPECT_EQ(found.identity.POLLING_ADD, 0);
  EXPECT_TRUE(found.tagRead);
  EXPECT_EQ(found.tag, t.sensor.record().tag);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return Name(param.param);
}

INSTANTIATE_TEST_SUITE_P(Devices, EveryDevice, ::testing::ValuesIn(Cases(true)), CaseName);
INSTANTIATE_TEST_SUITE_P(Devices, EveryDeviceScanned, ::testing::ValuesIn(Cases(false)), CaseName);

}  // namespace
}  // namespace tv::test
