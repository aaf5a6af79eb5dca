#include <gtest/gtest.h>

#include <algorithm>

#include "hart/generic_device.h"
#include "hart/radar.h"
#include "hart/ultrasonic.h"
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

// A loaded sensor silent for a few requests in a row (the port lost and back, the modem
// re-plugged) is asked who it is: the same sensor is polled on; another one (another kind, or
// another device ID of the same kind) is loaded from scratch, and said so.
TEST(Identification, AfterASilenceTheSensorIsAskedWhoItIsAndAnotherIsLoadedAfresh) {
  const struct {
    const char* name;
    std::function<void(sim::DeviceRecord&)> swap;
    bool replaced;
    bool ultrasonic;
  } cases[] = {
      {"the same radar", [](sim::DeviceRecord&) {}, false, false},
      {"another radar", [](sim::DeviceRecord& r) { r.deviceId = 0x000777; }, true, false},
      {"an ultrasonic sensor",
       [](sim::DeviceRecord& r) { r = sim::makeRecord(sim::Model::Ultrasonic); }, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TankScenario t(RadarSensor());
    t.StartAndLoad();
    ASSERT_TRUE(t.tank->Get_Allow_Direct_Edit());
    t.sensor.faults().noReply = sim::FaultCount::always();
    t.scheduler.advance(3500);
    t.sent.clear();
    t.scheduler.advance(2000);
    // The fourth unanswered request is the identity's.
    ASSERT_FALSE(t.sent.empty());
    EXPECT_EQ(t.sent.back().command, 0);
    c.swap(t.sensor.record());
    t.sensor.faults().noReply = {};
    t.sent.clear();
    t.scheduler.advance(25000);
    const std::vector<int> commands = t.Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), 0);
    ASSERT_EQ(t.seen.replaced.size(), c.replaced ? 1u : 0u);
    if (c.replaced) {
      EXPECT_NE(t.seen.replaced[0].find("A different sensor answers now"), std::string::npos);
      // Loaded again: the generic session's identity read, the model's, its start-up list.
      EXPECT_EQ(std::count(commands.begin(), commands.end(), 0), 3);
      EXPECT_NE(std::find(commands.begin(), commands.end(), 125), commands.end());
    } else {
      EXPECT_EQ(std::count(commands.begin(), commands.end(), 0), 1);
      EXPECT_EQ(std::find(commands.begin(), commands.end(), 125), commands.end());
    }
    EXPECT_TRUE(t.tank->Get_Allow_Direct_Edit());
    EXPECT_EQ(t.SessionAs<THART_Ultrasonic>() != nullptr, c.ultrasonic);
    if (c.replaced && !c.ultrasonic) {
      EXPECT_EQ(t.tank->Get_HART().Get_DeviceID(), "000777");
    }
    EXPECT_GT(t.seen.pvReadings, 0);
  }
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
// The writer writes the sensor's tags back into it, so they are read before it opens.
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
    std::string tag, message, longTag;
    TDateTime date;
  };
  std::vector<Opened> opened;
  if (c.opener) {
    t.tank->openCalibrationDialog = [&](THART_Base& h, TCommunication_Base& comm) {
      opened.push_back({&h, &comm, t.tank->Get_Event_Timer().Enabled(), !h.Get_Calibration(),
                        h.Get_Tag(), h.Get_Message(), h.Get_LongTag(), h.Get_DateTime()});
      return true;
    };
  }
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    t.sent.clear();
    t.tank->Start_Communication();
    t.scheduler.advance(18000);

    ASSERT_EQ(static_cast<int>(opened.size()), c.openerCalls * start);
    if (!opened.empty()) {
      const Opened& o = opened.back();
      EXPECT_EQ(o.hart, &t.tank->Get_HART());
      EXPECT_NE(dynamic_cast<THART_Radar_Alpha*>(o.hart), nullptr);
      EXPECT_EQ(o.comm, &t.tank->Get_Comm_Channel());
      EXPECT_FALSE(o.polling);
      // The writer's replies are not the start-up list's.
      EXPECT_FALSE(o.retiresQueue);
      EXPECT_EQ(o.tag, "LT-101  ");
      EXPECT_EQ(o.message.substr(0, 26), "TANKVISTA SIMULATED SENSOR");
      EXPECT_EQ(o.longTag.substr(0, 25), "Tankvista simulated radar");
      EXPECT_EQ(o.date, EncodeDateTime(2024, 3, 15));
      EXPECT_EQ(t.seen.operations.back(), "Stopped");
    }
    EXPECT_EQ(t.seen.terminations, c.terminations * start);
    EXPECT_EQ(t.seen.uncalibrated, c.uncalibratedEvents * start);
    EXPECT_EQ(t.tank->Get_Event_Timer().Enabled(), c.keepsPolling);
    if (c.keepsPolling) {
      EXPECT_TRUE(t.tank->Get_Allow_Direct_Edit());
    } else {
      // The first start identifies twice (the generic session, then the model); later starts
      // keep the model. Long tag, message and tag are read for the writer.
      const std::vector<int> expected = start == 1 ? std::vector<int>{0, 0, 125, 20, 12, 13}
                                                   : std::vector<int>{0, 125, 20, 12, 13};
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

// The writer is busy with another tank: this tank waits, asking again each second, and is not
// stopped before its own writer has run. Stopping the tank meanwhile ends the wait.
TEST(Calibration, AWriterBusyWithAnotherTankIsWaitedFor) {
  sim::SensorConfig config = RadarSensor();
  config.identity.uncalibrated = true;
  TankScenario t(config);
  bool busy = true;
  std::vector<std::int64_t> asked;
  int ran = 0;
  t.tank->openCalibrationDialog = [&](THART_Base&, TCommunication_Base&) {
    asked.push_back(t.scheduler.nowMs());
    if (busy) return false;
    ++ran;
    return true;
  };
  t.tank->Start_Communication();
  ASSERT_TRUE(t.RunUntil([&] { return asked.size() == 3; }, 30000));
  EXPECT_EQ(asked[2] - asked[1], TankController::kPollingMs);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(t.seen.operations.back(), "Waiting for another tank's calibration");
  EXPECT_EQ(t.seen.terminations, 0);
  busy = false;
  t.scheduler.advance(TankController::kPollingMs);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(t.seen.operations.back(), "Stopped");
  EXPECT_EQ(t.seen.terminations, 1);

  // Stopped while waiting: nothing is opened afterwards.
  busy = true;
  t.tank->Start_Communication();
  ASSERT_TRUE(t.RunUntil([&] { return asked.size() >= 5; }, 30000));
  t.tank->Stop_Communication();
  const std::size_t before = asked.size();
  busy = false;
  t.scheduler.advance(5000);
  EXPECT_EQ(asked.size(), before);
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace tv::test
