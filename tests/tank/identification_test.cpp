#include <gtest/gtest.h>

#include <algorithm>

#include "hart/generic_device.h"
#include "hart/radar.h"
#include "support/fake_serial_port.h"
#include "support/frames.h"
#include "tank_scenario.h"

namespace tv::test {
namespace {

const std::string kNewerVersion =
    "The connected device requires a newer version of the Tankvista.\r"
    "Please contact the manufacture for the latest version.";

TEST(Identification, AnUnsupportedRadarIsToldAndPolledWithTheGenericSession) {
  sim::SensorConfig config = RadarSensor();
  config.identity.hardwareRevision = 1;
  TankScenario t(config);
  t.tank->Start_Communication();
  t.scheduler.advance(5200);

  EXPECT_EQ(t.seen.messages, std::vector<std::string>{kNewerVersion});
  EXPECT_EQ(t.seen.terminations, 1);
  EXPECT_EQ(t.tank->Get_SensorType(), 0);
  EXPECT_EQ(t.SessionAs<THART_Radar_Base>(), nullptr);
  EXPECT_EQ(t.Commands(), (std::vector<int>{0, 1, 2, 1}));
  EXPECT_GT(t.seen.pvReadings, 0);

  // A new start judges the sensor again: no progress to count on the generic session.
  t.tank->Stop_Communication();
  t.scheduler.advance(3000);
  t.sent.clear();
  t.tank->Start_Communication();
  t.scheduler.advance(4200);
  EXPECT_EQ(t.seen.messages.size(), 2u);
  EXPECT_EQ(t.seen.terminations, 2);
  EXPECT_EQ(t.Commands(), (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(t.tank->Get_Startup_Mode());
}

// Another maker's device, without a word: the universal commands read its tag and range, then
// its loop current, percent of range and dynamic variables (commands 3 and 2); the maker's
// commands never go to it.
TEST(Identification, AnotherMakersDeviceIsReadWithTheUniversalCommandsWithoutAWord) {
  sim::SensorConfig config;
  config.model = sim::Model::Generic;
  config.identity.manufacturer = 0x1234;
  config.identity.pvUnit = 17;  // litres a minute
  TankScenario t(config);
  t.StartAndLoad();
  t.scheduler.advance(4000);

  EXPECT_TRUE(t.seen.messages.empty());
  EXPECT_EQ(t.seen.terminations, 0);
  EXPECT_TRUE(t.tank->Is_Other_Makers_Device());
  ASSERT_NE(t.SessionAs<THART_Generic>(), nullptr);
  EXPECT_TRUE(t.tank->Get_Allow_Direct_Edit());
  const std::vector<int> commands = t.Commands();
  ASSERT_GE(commands.size(), 8u);
  EXPECT_EQ(std::vector<int>(commands.begin(), commands.begin() + 8),
            (std::vector<int>{0, 0, 13, 15, 3, 2, 3, 2}));
  EXPECT_EQ(std::count_if(commands.begin(), commands.end(), [](int c) { return c >= 122; }), 0);

  const THART_Base& h = t.tank->Get_HART();
  EXPECT_EQ(h.Get_Manufacture(), 0x1234);
  EXPECT_EQ(h.Get_Tag(), "FT-301  ");
  EXPECT_EQ(h.Get_RangeUnits(), 17);
  EXPECT_FLOAT_EQ(h.Get_URV(), 100.0f);
  EXPECT_EQ(h.Get_PV_units(), 17);
  const auto& vars = h.Get_Dynamic_Variables();
  for (const auto& v : vars)
    EXPECT_TRUE(v.present);
  EXPECT_EQ(vars[1].unit, 32);  // degrees Celsius
  EXPECT_FALSE(h.is_PV_Percent_NaN());
  EXPECT_GT(t.seen.pvReadings, 1);
  EXPECT_GT(t.seen.currentReadings, 1);
  EXPECT_NE(t.seen.sensorType.back().find("manufacturer 0x1234, device type 26D0"),
            std::string::npos);
}

// A device that does not answer command 3 is polled with 1 and 2 instead.
TEST(Identification, AnotherMakersDeviceWithoutCommand3IsPolledWithOneAndTwo) {
  sim::SensorConfig config;
  config.model = sim::Model::Generic;
  config.faults.codes.push_back({3, 64, sim::FaultCount::always()});
  TankScenario t(config);
  t.StartAndLoad();
  t.sent.clear();
  t.scheduler.advance(4000);
  const std::vector<int> commands = t.Commands();
  ASSERT_EQ(commands.size(), 4u);
  for (std::size_t i = 0; i < commands.size(); ++i) {
    EXPECT_TRUE(commands[i] == 1 || commands[i] == 2) << commands[i];
    if (i > 0) {
      EXPECT_NE(commands[i], commands[i - 1]);
    }
  }
  EXPECT_GT(t.seen.pvReadings, 0);
}

struct CalibrationCase {
  const char* name;
  bool uncalibrated;
  bool opener;
  int openerCalls;
  int terminations;
  int uncalibratedEvents;
  bool keepsPolling;
};

class Calibration : public ::testing::TestWithParam<CalibrationCase> {};

// At every start, not only the first: a Stop and Start must catch an uncalibrated radar again.
TEST_P(Calibration, TheRadarsCalibrationBlockIsCheckedAtEveryStart) {
  const CalibrationCase& c = GetParam();
  sim::SensorConfig config = RadarSensor();
  config.identity.uncalibrated = c.uncalibrated;
  TankScenario t(config);
  struct Opened {
    THART_Base* hart;
    TCommunication_Base* comm;
    bool polling;
    bool retiresQueue;
  };
  std::vector<Opened> opened;
  if (c.opener) {
    t.tank->openCalibrationDialog = [&](THART_Base& h, TCommunication_Base& comm) {
      opened.push_back({&h, &comm, t.tank->Get_Event_Timer().Enabled(), !h.Get_Calibration()});
    };
  }
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    t.sent.clear();
    t.tank->Start_Communication();
    t.scheduler.advance(18000);

    ASSERT_EQ(static_cast<int>(opened.size()), c.openerCalls * start);
    if (!opened.empty()) {
      EXPECT_EQ(opened.back().hart, &t.tank->Get_HART());
      EXPECT_NE(dynamic_cast<THART_Radar_Alpha*>(opened.back().hart), nullptr);
      EXPECT_EQ(opened.back().comm, &t.tank->Get_Comm_Channel());
      EXPECT_FALSE(opened.back().polling);
      // The writer's replies are not the start-up list's.
      EXPECT_FALSE(opened.back().retiresQueue);
      EXPECT_EQ(t.seen.operations.back(), "Stopped");
    }
    EXPECT_EQ(t.seen.terminations, c.terminations * start);
    EXPECT_EQ(t.seen.uncalibrated, c.uncalibratedEvents * start);
    EXPECT_EQ(t.tank->Get_Event_Timer().Enabled(), c.keepsPolling);
    if (c.keepsPolling) {
      EXPECT_TRUE(t.tank->Get_Allow_Direct_Edit());
    } else {
      // The first start identifies twice (the generic session, then the model); later starts
      // keep the model.
      const std::vector<int> expected =
          start == 1 ? std::vector<int>{0, 0, 125} : std::vector<int>{0, 125};
      EXPECT_EQ(t.Commands(), expected);
    }
    t.tank->Stop_Communication();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Radar, Calibration,
    ::testing::Values(CalibrationCase{"UncalibratedOpensTheDialog", true, true, 1, 1, 0, false},
                      CalibrationCase{"UncalibratedWithoutDialogIsPolledAsItIs", true, false, 0, 0,
                                      1, true},
                      CalibrationCase{"CalibratedGoesOn", false, true, 0, 0, 0, true}),
    [](const ::testing::TestParamInfo<CalibrationCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tv::test
