// The master's session, queue and sensor models against the simulator, in one process, on the
// real serial channel over the simulated line, under virtual time.

#include <gtest/gtest.h>

#include <memory>

#include "comm/communication_serial.h"
#include "event/manual_scheduler.h"
#include "hart/model_choice.h"
#include "hart/radar.h"
#include "queue/command_queue.h"
#include "sim/faults.h"
#include "sim/simulated_port.h"
#include "sim_test_support.h"

namespace tv::sim {
namespace {

using namespace testing;

TDateTime fixedNow() {
  return EncodeDateTime(2026, 3, 2, 9, 0, 0);
}

TDevice_Record serialDevice() {
  TDevice_Record d;
  d.Device_ID = 1;
  d.CommType = ctSerial_1200Baud;
  d.CommNumber = 1;
  return d;
}

// One tank: a generic session identifies the sensor, the model it calls for takes over and
// works off its start-up list, one command a second, as the tank panel drives it.
class Tank {
 public:
  explicit Tank(SensorConfig config)
      : sensor(config, scheduler.nowMs()),
        port(new SimulatedPort(scheduler, sensor)),
        channel(serialDevice(), scheduler, std::unique_ptr<SerialPort>(port)),
        session(std::make_unique<THART_Base>(&channel, 0, queue)),
        tick(scheduler.createTimer()),
        swap(scheduler.createTimer()) {
    channel.Open();
    session->Set_SensorPollingAddress(config.identity.pollingAddress);
    session->On_Command_0_Reply = [this] { swap->setEnabled(true); };
    swap->setInterval(100);
    swap->setOnTimer([this] { takeModel(); });
    tick->setInterval(1000);
    tick->setOnTimer([this] { session->Send_Next_Queued_Command(); });
    queue.Populate(0);
    session->Start_HART_Communication();
    tick->setEnabled(true);
  }

  // Waits (in virtual time) until the model has worked off its start-up list.
  void load() {
    for (int s = 0; s < 60 && !loaded(); ++s)
      scheduler.advance(1000);
    ASSERT_TRUE(loaded()) << "start-up did not finish";
  }
  bool loaded() const {
    if (!model || queue.Entries(0).empty()) return false;
    // Only the polling pair and the marker under it are left.
    for (const auto& e : queue.Entries(0))
      if (e.Command != 1 && e.Command != 2 && e.Command != TCommandQueue::kMarker) return false;
    return true;
  }
  // Sends one command straight away, as a dialog does, and lets the answer come in.
  void direct(std::uint8_t command, int byteOrInt = 0, float high = 0, float low = 0,
              const std::string& text = "", const std::string& descriptor = "") {
    session->SendCommand_byValue(command, text, descriptor, fixedNow(), byteOrInt, high, low);
    scheduler.advance(1500);
  }
  void pause() {
    tick->setEnabled(false);
    scheduler.advance(2000);
    session->Set_Calibration(true);
  }

  ManualScheduler scheduler;
  TCommandQueue queue{&fixedNow};
  SimulatedSensor sensor;
  SimulatedPort* port;  // owned by the channel
  TCommunication_Serial channel;
  std::unique_ptr<THART_Base> session;
  ModelChoice choice;
  bool model = false;

 private:
  void takeModel() {
    swap->setEnabled(false);
    choice = ChooseModel(*session);
    auto next = CreateModel(choice, *session);
    if (!next) return;
    session = std::move(next);
    model = true;
    session->Start_HART_Communication();
  }

  std::unique_ptr<Timer> tick;
  std::unique_ptr<Timer> swap;
};

TEST(MasterAgainstSim, RadarIsIdentifiedAndLoadsItsSettings) {
  Tank tank(radar());
  tank.load();
  const THART_Base& s = *tank.session;
  EXPECT_EQ(tank.choice.model, SensorModel::Radar);
  EXPECT_EQ(s.Get_FrequencyStr(), "26 GHz");
  EXPECT_EQ(s.Get_DeviceID(), "000001");
  EXPECT_EQ(s.Get_Manufacture_Str(), "605A");
  EXPECT_EQ(s.Get_Tag(), "LT-101  ");
  EXPECT_EQ(s.Get_Descriptor(), "TANK 1 LEVEL    ");
  EXPECT_EQ(s.Get_Message(), "TANKVISTA SIMULATED SENSOR      ");
  EXPECT_EQ(s.Get_LongTag().substr(0, 25), "Tankvista simulated radar");
  EXPECT_FLOAT_EQ(s.Get_URV(), 2.0f);
  EXPECT_FLOAT_EQ(s.Get_LRV(), 20.0f);
  EXPECT_EQ(s.Get_RangeUnits(), 44);
  EXPECT_FLOAT_EQ(s.Get_DampingValue(), 5.0f);
  EXPECT_TRUE(s.Get_Calibration_State());
  EXPECT_EQ(s.Get_Firmware_String(), "14.1");
  EXPECT_FLOAT_EQ(s.Get_USL_Value(), 30.0f);
  EXPECT_EQ(s.Get_USL_Value_Unit(), "Feet");
  EXPECT_EQ(s.Get_LOE_mA(), 0);
  EXPECT_EQ(s.Get_LOE_Time(), 160);  // two minutes, as the radar counts them
  EXPECT_TRUE(s.Get_Button_Enabled());
  EXPECT_EQ(s.Get_SerialNo_day(), 12);
  EXPECT_EQ(s.Get_SerialNo_Month(), 6);
  EXPECT_EQ(s.Get_ET30(), 1290);
  // The master's own echo-time conversion lands on the sensor's range echo times.
  auto& radarModel = dynamic_cast<THART_Radar_Base&>(*tank.session);
  EXPECT_NEAR(radarModel.CalculateEchoTimeFromInches(240.0f), s.Get_EmptyTank_ET(), 1);
  EXPECT_NEAR(radarModel.CalculateEchoTimeFromInches(24.0f), s.Get_FullTank_ET(), 1);
}

TEST(MasterAgainstSim, UltrasonicIsIdentifiedAndLoadsItsSettings) {
  Tank tank(ultrasonic());
  tank.load();
  const THART_Base& s = *tank.session;
  EXPECT_EQ(tank.choice.model, SensorModel::Ultrasonic);
  EXPECT_EQ(s.Get_FrequencyStr(), "69 kHz");
  EXPECT_EQ(s.Get_Profile_Samples(), 650);
  EXPECT_EQ(s.Get_Firmware_String(), "4.2");
  EXPECT_FLOAT_EQ(s.Get_Ultrasonic_Max_Temperature(), 28.4f);
  EXPECT_EQ(s.Get_LOE_mA(), 1);
  EXPECT_EQ(s.Get_LOE_Time(), 3);
  EXPECT_FLOAT_EQ(s.Get_LimitUpper(), 25.0f);
  EXPECT_FLOAT_EQ(s.Get_LimitLower(), 1.0f);
  EXPECT_EQ(s.Get_Ultrasonic_Filter(), 3);
  EXPECT_EQ(s.Get_Ultrasonic_Burst_Power(), 40);
}

TEST(MasterAgainstSim, PollingFollowsTheMovingLevel) {
  Tank tank(radar());
  tank.load();
  std::vector<float> pv, current;
  tank.session->On_PV_Update = [&] { pv.push_back(tank.session->Get_PV()); };
  tank.session->On_PV_Current_Update = [&] { current.push_back(tank.session->Get_PV_Current()); };
  tank.scheduler.advance(20'000);
  ASSERT_GE(pv.size(), 9u);
  ASSERT_GE(current.size(), 9u);
  EXPECT_LT(pv.back(), pv.front());  // filling
  EXPECT_GT(current.back(), current.front());
  // The last reading is at most two ticks old; the surface moves about 0.05 ft a second.
  const auto now = tank.sensor.processAt(tank.scheduler.nowMs());
  EXPECT_NEAR(pv.back(), now.distanceInches / 12.0, 0.15);
  EXPECT_FALSE(tank.session->is_Current_Fixed_State());
}

TEST(MasterAgainstSim, StartUpGetsThroughBusyAndLostReplies) {
  SensorConfig config = radar();
  ASSERT_FALSE(addFault(config.faults, "busy=3").has_value());
  ASSERT_FALSE(addFault(config.faults, "no-reply=2").has_value());
  Tank tank(config);
  tank.load();
  EXPECT_TRUE(tank.session->Get_Calibration_State());
  EXPECT_EQ(tank.session->Get_Tag(), "LT-101  ");
  // Every request went out again after a busy or a missing answer.
  EXPECT_GE(tank.port->written().size(), 12u + 5u);
}

TEST(MasterAgainstSim, LostEchoBringsCommand48AndTheAlarmState) {
  Tank tank(ultrasonic());
  tank.load();
  EXPECT_FALSE(tank.session->Get_LOE_State());
  tank.sensor.loseEcho(tank.scheduler.nowMs());
  tank.scheduler.advance(5000);
  EXPECT_TRUE(tank.session->Get_LOE_State());
  EXPECT_FALSE(tank.session->Get_Additional_Status());
}

TEST(MasterAgainstSim, WritesAreReadBackThroughTheMaster) {
  Tank tank(radar());
  tank.load();
  tank.pause();
  THART_Base& s = *tank.session;
  tank.direct(18, 0, 0, 0, "TK9", "DIESEL");
  tank.direct(13);
  EXPECT_EQ(s.Get_Tag(), "TK9     ");
  EXPECT_EQ(s.Get_Descriptor(), "DIESEL          ");
  tank.direct(35, 45, 1.5f, 6.0f);
  tank.direct(15);
  EXPECT_EQ(s.Get_RangeUnits(), 45);
  EXPECT_FLOAT_EQ(s.Get_URV(), 1.5f);
  EXPECT_FLOAT_EQ(s.Get_LRV(), 6.0f);
  tank.direct(44, 47);
  tank.direct(1);
  EXPECT_EQ(s.Get_PV_units(), 47);
  tank.direct(147, 3);
  EXPECT_EQ(s.get_FlatTopEchoFilter(), 2);
  tank.direct(59, 8);
  EXPECT_EQ(s.Get_PreambleStr(), std::string(8, '\xFF'));
  tank.direct(1);  // the master now sends eight preambles, the sensor answers with eight
  EXPECT_EQ(tank.port->written().back().size(), 8u + 9u);
  EXPECT_EQ(s.Get_PV_units(), 47);
}

TEST(MasterAgainstSim, EchoProfileArrivesInBothFrameForms) {
  struct Case {
    SensorConfig config;
    int samples;
  };
  for (const auto& c : {Case{radar(), 260}, Case{ultrasonic(), 650}}) {
    SensorConfig config = c.config;
    config.profileBusyMs = 1500;
    Tank tank(config);
    tank.load();
    tank.pause();
    THART_Base& s = *tank.session;
    int collected = 0;
    s.On_Command_134_Reply = [&] { collected += s.Get_ProfileCollected() ? 1 : 0; };
    for (int i = 0; i < 5 && s.Get_ProfileFlags() != 64; ++i)
      tank.direct(133, 0xAA);
    ASSERT_EQ(s.Get_ProfileFlags(), 64);
    s.Profile_Clear_Array();
    s.SendCommand_byValue(134, "", "", fixedNow(), 0xAA, 0, 0);
    tank.scheduler.advance(12'000);  // 650 samples take a while at 1200 baud
    ASSERT_EQ(collected, 1);
    EXPECT_EQ(s.Get_Profile_Bytes_to_Chart(), c.samples);
    // The viewer's echo marker: the status bytes of the 134 reply.
    EXPECT_EQ(s.Get_CommandStatus() + 256 * s.Get_ResponseStatus(), s.Get_ProfileEcho());
    EXPECT_GT(s.Get_Profile_Byte(s.Get_ProfileEcho()), 150);
  }
}

TEST(MasterAgainstSim, UncalibratedRadarIsCalibratedByTheBlockWrites) {
  SensorConfig config = radar();
  config.identity.uncalibrated = true;
  Tank tank(config);
  tank.load();
  tank.pause();
  THART_Base& s = *tank.session;
  EXPECT_FALSE(s.Get_Calibration_State());
  int confirmed = 0;
  s.On_Command_150_Reply = [&] { ++confirmed; };
  s.On_Command_152_Reply = [&] { ++confirmed; };
  for (int step = 1; step <= 17; ++step) {
    s.Cmd_150(step);
    tank.scheduler.advance(1500);
  }
  s.Cmd_152();
  tank.scheduler.advance(1500);
  s.Cmd_150(18);
  tank.scheduler.advance(1500);
  EXPECT_EQ(confirmed, 19);
  // The image takes effect when the sensor powers up again.
  tank.direct(125);
  EXPECT_FALSE(s.Get_Calibration_State());
  tank.sensor.reboot(tank.scheduler.nowMs());
  tank.scheduler.advance(5000);
  tank.direct(125);
  EXPECT_TRUE(s.Get_Calibration_State());
}

TEST(MasterAgainstSim, DeviceResetSilencesTheSensorForAWhile) {
  SensorConfig config = radar();
  config.rebootMs = 4000;
  Tank tank(config);
  tank.load();
  tank.pause();
  THART_Base& s = *tank.session;
  int resets = 0, reads = 0;
  s.On_Command_42_Reply = [&] { ++resets; };
  s.On_PV_Update = [&] { ++reads; };
  tank.direct(42);
  EXPECT_EQ(resets, 1);
  tank.direct(1);
  EXPECT_EQ(reads, 0);
  tank.scheduler.advance(3000);
  tank.direct(1);
  EXPECT_EQ(reads, 1);
}

}  // namespace
}  // namespace tv::sim
