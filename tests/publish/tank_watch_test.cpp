#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "event/wall_clock.h"
#include "hart/hart_base.h"
#include "publish/iso_time.h"
#include "publish/reading_format.h"
#include "publish/tank_watch.h"
#include "publish_test_support.h"
#include "sim/simulated_port.h"
#include "store/records.h"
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
  void tankAlarms(int, const std::string& json) override { alarms.push_back(json); }

  std::function<std::int64_t()> now;
  std::vector<Reading> readings;
  std::vector<std::pair<std::int64_t, TankState>> states;
  std::vector<std::string> identities;
  std::vector<std::string> configs;
  std::vector<std::string> alarms;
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
  EXPECT_EQ(last.unitCode, 44);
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

// A tank with its height, shape and a high-level alarm: every reading carries the level, volume
// and active alarms; the alarm is raised once, by the distance that crossed, and the alarm
// message is given with that time.
TEST(TankWatchContents, ReadingsCarryTheContentsAndTheAlarmIsGivenWhenRaised) {
  TankScenario* running = nullptr;
  TankOptions options;
  options.wallClock = [&running] { return At(running->scheduler.nowMs()); };
  TankScenario scenario(test::RadarSensor(), std::move(options));
  running = &scenario;
  TTank_Record tank;
  tank.TankShape = 1;  // vertical cylinder
  tank.Diameter = 10;
  tank.Height = 30;
  tank.Units = 44;
  tank.Level_Alarm_On = true;
  tank.Alarm_Max_Level = 5;
  tank.Alarm_Min_Level = 0.5f;
  scenario.tank->Set_Tank(tank, {});
  std::vector<AlarmChange> changes;
  scenario.tank->onTankAlarm = [&changes](const AlarmChange& c) { changes.push_back(c); };
  Heard heard;
  heard.now = [&scenario] { return scenario.scheduler.nowMs(); };
  TankWatch watch(*scenario.tank, heard, SchedulerWallClock(scenario.scheduler, At()));
  scenario.StartAndLoad();
  scenario.scheduler.advance(5'000);

  ASSERT_FALSE(heard.readings.empty());
  const Reading& last = heard.readings.back();
  ASSERT_TRUE(last.distance && last.contents && last.contents->level && last.contents->volume);
  EXPECT_NEAR(*last.contents->level, 30 - *last.distance, 1e-4);
  EXPECT_EQ(last.contents->levelUnit, "ft");
  // 25 pi square feet of floor, 7.48052 US gallons to the cubic foot.
  EXPECT_NEAR(*last.contents->volume, *last.contents->level * 25 * M_PI * 7.480519, 0.05);
  EXPECT_EQ(last.contents->volumeUnit, "gal");
  EXPECT_FALSE(last.contents->mass);
  EXPECT_EQ(last.contents->massUnit, "lb");
  EXPECT_FALSE(last.contents->note.empty());
  EXPECT_EQ(last.contents->alarms, std::vector<std::string>{"high-level"});

  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(changes[0].Raised);
  EXPECT_EQ(changes[0].Alarm, TankAlarm::HighLevel);
  ASSERT_EQ(heard.alarms.size(), 1u);
  EXPECT_NE(heard.alarms[0].find("\"active\":[\"high-level\"]"), std::string::npos);
  EXPECT_NE(heard.alarms[0].find("\"raised\":\"" + IsoTime(changes[0].Time) + "\""),
            std::string::npos)
      << heard.alarms[0];
}

// Polling alternates commands 1 and 2: each reading carries the time of the reply behind each of
// its values, so the value carried from the reply before shows its age.
TEST_F(WatchFixture, EachValueCarriesTheTimeOfTheReplyThatBroughtIt) {
  scenario.StartAndLoad();
  scenario.scheduler.advance(6'000);
  ASSERT_GE(heard.readings.size(), 4u);
  std::map<int, std::int64_t> lastReply;  // command -> when its reply was shown
  for (const auto& reply : scenario.seen.replies)
    lastReply[reply.command] = reply.ms;
  const Reading& last = heard.readings.back();
  ASSERT_TRUE(last.distanceTime && last.currentTime);
  EXPECT_EQ(*last.distanceTime, At(lastReply[1]));
  EXPECT_EQ(*last.currentTime, At(lastReply[2]));
  EXPECT_EQ(last.time, std::max(*last.distanceTime, *last.currentTime));
  EXPECT_NE(*last.distanceTime, *last.currentTime);
  EXPECT_EQ(last.quality, Quality::Good);
}

// While the sensor does not answer, every request that goes unanswered gives the last values
// again, marked stale, with the times they were read: a historian sees the silence.
TEST_F(WatchFixture, WhileTheSensorIsSilentItsLastValuesGoOutMarkedStale) {
  scenario.StartAndLoad();
  scenario.scheduler.advance(3'500);
  const std::size_t sendsBefore = scenario.seen.sendTimes.size();
  scenario.sensor.faults().noReply = sim::FaultCount::times(8);
  scenario.scheduler.advance(12'000);
  std::vector<Reading> stale;
  Reading good;  // the last one before the silence
  for (const Reading& r : heard.readings) {
    if (r.quality == Quality::Stale) stale.push_back(r);
    if (stale.empty()) good = r;
  }
  // From the fourth unanswered request on (three make "no-response"), up to the first request
  // after the silence, which goes out before its answer comes.
  ASSERT_EQ(stale.size(), 6u);
  const auto& sends = scenario.seen.sendTimes;
  for (std::size_t i = 0; i < stale.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(stale[i].time, At(sends[sendsBefore + 3 + i]));
    EXPECT_EQ(stale[i].qualityReason, "no response from the sensor");
    EXPECT_EQ(stale[i].distance, good.distance);
    EXPECT_EQ(stale[i].distanceTime, good.distanceTime);
    EXPECT_EQ(stale[i].currentTime, good.currentTime);
  }
  EXPECT_EQ(heard.readings.back().quality, Quality::Good);
  EXPECT_GT(*heard.readings.back().distanceTime, *good.distanceTime);
}

// Publishing switched on while the tank polls: the readings begin with the next reply, and the
// state is polling, not the loading of a start the watch never saw.
TEST(TankWatch, AWatchBegunWhileTheTankPollsGivesTheNextReplysReading) {
  TankScenario scenario(test::RadarSensor());
  scenario.StartAndLoad();
  scenario.scheduler.advance(3'000);
  Heard heard;
  heard.now = [&] { return scenario.scheduler.nowMs(); };
  TankWatch watch(*scenario.tank, heard, SchedulerWallClock(scenario.scheduler, At()));
  scenario.scheduler.advance(2'100);
  ASSERT_GE(heard.readings.size(), 2u);
  ASSERT_FALSE(heard.states.empty());
  EXPECT_EQ(heard.states.front().second, TankState::Polling);
  EXPECT_EQ(heard.states.size(), 1u);
  EXPECT_EQ(heard.identities.size(), 1u);
  // Only what was read since the watch began: the first reading has the one value its reply
  // brought, the next one both.
  const Reading& first = heard.readings.front();
  EXPECT_NE(first.distanceTime.has_value(), first.currentTime.has_value());
  EXPECT_TRUE(heard.readings[1].distanceTime && heard.readings[1].currentTime);
}

// The identity as the panel shows it: no padding, no zero bytes.
TEST(TankWatch, IdentityTextsComeWithoutPaddingOrZeroBytes) {
  for (const auto& config : {test::RadarSensor(), test::UltrasonicSensor()}) {
    TankScenario scenario(config);
    Heard heard;
    heard.now = [&] { return scenario.scheduler.nowMs(); };
    TankWatch watch(*scenario.tank, heard, SchedulerWallClock(scenario.scheduler, At()));
    scenario.StartAndLoad();
    scenario.scheduler.advance(2'000);
    ASSERT_EQ(heard.identities.size(), 1u);
    const std::string& json = heard.identities[0];
    EXPECT_TRUE(std::regex_search(json, std::regex("\"tag\":\"LT-[0-9]+\""))) << json;
    EXPECT_NE(json.find("\"message\":\"TANKVISTA SIMULATED SENSOR\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"long_tag\":\"Tankvista simulated "), std::string::npos) << json;
    EXPECT_EQ(json.find("\\u0000"), std::string::npos) << json;
    EXPECT_EQ(json.find(" \""), std::string::npos) << json;
  }
}

// The simulated sensor's port as a USB modem that is pulled out and put back.
class UnpluggablePort : public SerialPort {
 public:
  UnpluggablePort(Scheduler& scheduler, sim::Responder& sensor, const bool& plugged)
      : inner_(scheduler, sensor), plugged_(plugged) {
    inner_.onDataAvailable = [this](std::size_t n) {
      if (auto h = onDataAvailable) h(n);
    };
  }
  void open(const SerialSettings& settings) override {
    if (!plugged_) throw SerialPortError("No such device");
    inner_.open(settings);
  }
  void close() override { inner_.close(); }
  bool isOpen() const override { return inner_.isOpen(); }
  void write(std::span<const std::uint8_t> bytes) override { inner_.write(bytes); }
  std::size_t read(std::span<std::uint8_t> out) override { return inner_.read(out); }
  bool lineError() override { return inner_.lineError(); }
  bool lineBreak() override { return inner_.lineBreak(); }
  void unplug() {
    inner_.close();
    if (auto h = onHangUp) h("the device is gone");
  }

 private:
  sim::SimulatedPort inner_;
  const bool& plugged_;
};

// A modem unplugged and plugged back: the state is port-error until the sensor answers through
// it again, then polling; the requests that found no port were never a sensor's silence.
TEST(TankWatch, APortBackIsAnErrorUntilTheSensorAnswersNeverANoResponse) {
  ManualScheduler scheduler;
  TCommandQueue queue{&test::FixedNow};
  sim::SimulatedSensor sensor(test::RadarSensor(), scheduler.nowMs());
  bool plugged = true;
  UnpluggablePort* port = nullptr;
  PortFactory ports = [&](int, Scheduler& s) {
    auto p = std::make_unique<UnpluggablePort>(s, sensor, plugged);
    port = p.get();
    return p;
  };
  TDevice_Record device;
  device.CommType = ctSerial_1200Baud;
  device.CommNumber = 1;
  TankController tank(device, 1, scheduler, queue, ports);
  Heard heard;
  heard.now = [&] { return scheduler.nowMs(); };
  TankWatch watch(tank, heard, SchedulerWallClock(scheduler, At()));
  tank.Start_Communication();
  for (int s = 0; s < 30 && !tank.Get_Allow_Direct_Edit(); ++s)
    scheduler.advance(1000);
  scheduler.advance(3'000);
  ASSERT_EQ(heard.states.back().second, TankState::Polling);
  const std::size_t before = heard.states.size();
  plugged = false;
  port->unplug();
  scheduler.advance(6'000);
  plugged = true;
  scheduler.advance(6'000);
  std::vector<TankState> after;
  for (std::size_t i = before; i < heard.states.size(); ++i)
    after.push_back(heard.states[i].second);
  EXPECT_EQ(after, (std::vector<TankState>{TankState::PortError, TankState::Polling}));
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
