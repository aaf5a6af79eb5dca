// Several tanks on one line of simulated sensors (multidrop), each with its own controller, under
// virtual time: every tank polled, every reading its own sensor's, one request on the line at a
// time, a silent sensor holding up nobody, and a dialog's tank owning only its own line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "comm/line_arbiter.h"
#include "comm/shared_lines.h"
#include "event/manual_scheduler.h"
#include "queue/command_queue.h"
#include "sim/multidrop.h"
#include "sim/simulated_port.h"
#include "tank/tank_controller.h"
#include "tank_scenario.h"

namespace tv::test {
namespace {

// The simulated line, with the time of every request the master writes.
class WatchedPort : public sim::SimulatedPort {
 public:
  WatchedPort(Scheduler& scheduler, sim::Responder& line, std::vector<std::int64_t>& writes)
      : SimulatedPort(scheduler, line), scheduler_(scheduler), writes_(writes) {}
  void write(std::span<const std::uint8_t> bytes) override {
    writes_.push_back(scheduler_.nowMs());
    SimulatedPort::write(bytes);
  }

 private:
  Scheduler& scheduler_;
  std::vector<std::int64_t>& writes_;
};

// A sensor at a polling address that always reads its own distance: 50 inches and 10 more for
// every address, so a reading shows whose it is.
sim::SensorConfig SensorAt(std::uint8_t address) {
  sim::SensorConfig c = RadarSensor();
  c.identity.pollingAddress = address;
  c.identity.deviceId = 0x100U + address;
  c.motion.periodMs = 0;
  c.motion.farInches = 50.0 + 10.0 * address;
  return c;
}

struct Tank {
  std::unique_ptr<TankController> controller;
  std::vector<std::int64_t> readings;  // when each distance was shown
  std::vector<std::string> lastStatus;
};

// Lines COM1, COM2...: each a pair of wires with sensors at the given addresses, a tank for each.
class SharedLineTest : public ::testing::Test {
 protected:
  void AddLine(int com, const std::vector<std::uint8_t>& addresses) {
    std::vector<sim::SensorConfig> configs;
    for (const std::uint8_t a : addresses)
      configs.push_back(SensorAt(a));
    drops[com] = std::make_unique<sim::Multidrop>(configs, scheduler.nowMs());
    for (const std::uint8_t a : addresses) {
      TDevice_Record d;
      d.TankID = static_cast<int>(tanks.size()) + 1;
      d.CommType = ctSerial_1200Baud;
      d.CommNumber = com;
      d.PollingAddress = a;
      TankOptions options;
      options.lines = &lines;
      options.fastPolling = fast;
      auto tank = std::make_unique<Tank>();
      Tank& t = *tank;
      TankEvents events;
      events.onPVDistance = [this, &t] { t.readings.push_back(scheduler.nowMs()); };
      events.onLastStatus = [&t](const std::string& s) { t.lastStatus.push_back(s); };
      PortFactory ports = [this](int n, Scheduler& s) {
        return std::make_unique<WatchedPort>(s, *drops.at(n), writes[n]);
      };
      t.controller = std::make_unique<TankController>(d, d.TankID, scheduler, queue, ports,
                                                      std::move(options), std::move(events));
      tanks.push_back(std::move(tank));
    }
  }

  void StartAll() {
    for (auto& t : tanks)
      t->controller->Start_Communication();
  }

  // Readings of tank i in [fromMs, toMs).
  static long ReadingsBetween(const Tank& t, std::int64_t fromMs, std::int64_t toMs) {
    return std::count_if(t.readings.begin(), t.readings.end(),
                         [&](std::int64_t ms) { return ms >= fromMs && ms < toMs; });
  }

  bool fast = false;  // the tanks poll at the line's pace
  ManualScheduler scheduler;
  TCommandQueue queue{&FixedNow};
  std::map<int, std::unique_ptr<sim::Multidrop>> drops;
  std::map<int, std::vector<std::int64_t>> writes;
  SharedLines lines{scheduler};
  std::vector<std::unique_ptr<Tank>> tanks;  // last: their channels go before the lines
};

// What a tank's sensor reads, in feet (the radar's unit): its own distance, no other's.
float FeetAt(int address) {
  return static_cast<float>((50.0 + 10.0 * address) / 12.0);
}

std::int64_t ClosestWrites(const std::vector<std::int64_t>& writes) {
  std::int64_t closest = INT64_MAX;
  for (std::size_t i = 1; i < writes.size(); ++i)
    closest = std::min(closest, writes[i] - writes[i - 1]);
  return closest;
}

// At 1200 baud a transaction takes a request (over 90 ms), an answer (over 100 ms) or the window
// for one, and the gap after it (73 ms); two tanks writing on their own ticks would come within
// milliseconds of each other.
constexpr std::int64_t kShortestTransactionMs = 250;

struct LineCase {
  int sensors;
  bool fast;
  bool lineBound;          // the tanks' turns come round slower than their ticks
  std::int64_t startUpMs;  // long enough for every tank to load its sensor
};

std::ostream& operator<<(std::ostream& os, const LineCase& c) {
  return os << c.sensors << (c.fast ? "SensorsFast" : "Sensors");
}

class SharedLineCases : public SharedLineTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(SharedLineCases, EveryTankGetsItsOwnSensorsReadingsInFairTurns) {
  const LineCase& c = GetParam();
  std::vector<std::uint8_t> addresses;
  for (int i = 0; i < c.sensors; ++i)
    addresses.push_back(static_cast<std::uint8_t>(i + 1));
  fast = c.fast;
  AddLine(1, addresses);
  EXPECT_EQ(lines.Count(), 1U);
  StartAll();
  scheduler.advance(c.startUpMs);
  constexpr std::int64_t kWindowMs = 120'000;
  scheduler.advance(kWindowMs);

  std::vector<long> counts;
  for (std::size_t i = 0; i < tanks.size(); ++i) {
    const TankController& t = *tanks[i]->controller;
    SCOPED_TRACE("tank at address " + std::to_string(addresses[i]));
    EXPECT_TRUE(t.Get_Allow_Direct_Edit()) << "start-up not finished";
    char id[8];
    std::snprintf(id, sizeof id, "%06X", 0x100U + addresses[i]);
    EXPECT_EQ(t.Get_HART().Get_DeviceID(), id);
    EXPECT_FLOAT_EQ(t.Get_HART().Get_PV(), FeetAt(addresses[i]));
    counts.push_back(ReadingsBetween(*tanks[i], c.startUpMs, c.startUpMs + kWindowMs));
  }
  const auto [fewest, most] = std::minmax_element(counts.begin(), counts.end());
  EXPECT_GT(*fewest, 0);
  EXPECT_LE(*most - *fewest, 1) << "turns are not fair";
  EXPECT_GE(ClosestWrites(writes[1]), kShortestTransactionMs);
  if (c.lineBound) {
    // Busy all the time, the line is taken as soon as a whole reply is in: a command 1, 2 or 3
    // transaction takes under half a second, not the 380 ms quiet gap more.
    const auto& w = writes[1];
    const auto first = std::lower_bound(w.begin(), w.end(), c.startUpMs);
    EXPECT_LT((w.back() - *first) / (w.end() - first - 1), 500);
  }
}

INSTANTIATE_TEST_SUITE_P(Multidrop, SharedLineCases,
                         ::testing::Values(LineCase{2, false, false, 60'000},
                                           LineCase{8, false, true, 300'000},
                                           LineCase{8, true, true, 300'000}),
                         ::testing::PrintToStringParamName());

TEST_F(SharedLineTest, ASilentSensorHoldsUpNobody) {
  AddLine(1, {1, 2, 3});
  StartAll();
  scheduler.advance(120'000);
  drops[1]->atAddress(2)->faults().noReply = sim::FaultCount::always();
  tanks[1]->lastStatus.clear();
  constexpr std::int64_t kWindowMs = 60'000;
  scheduler.advance(kWindowMs);
  // Even if every turn took a whole tick, each of the others would read every 2 x 3 ticks.
  const long atLeast = kWindowMs / (2 * 3 * TankController::kPollingMs);
  EXPECT_GE(ReadingsBetween(*tanks[0], 120'000, 180'000), atLeast);
  EXPECT_GE(ReadingsBetween(*tanks[2], 120'000, 180'000), atLeast);
  // (A reply already on its way when the sensor fell silent still arrives.)
  EXPECT_EQ(ReadingsBetween(*tanks[1], 122'000, 180'000), 0);
  EXPECT_NE(std::find(tanks[1]->lastStatus.begin(), tanks[1]->lastStatus.end(), "No Response"),
            tanks[1]->lastStatus.end());
  EXPECT_EQ(tanks[0]->controller->Get_HART().Get_PV(), FeetAt(1));
  EXPECT_EQ(tanks[2]->controller->Get_HART().Get_PV(), FeetAt(3));
}

TEST_F(SharedLineTest, ADialogOwnsItsTanksLineAndNoOther) {
  AddLine(1, {1, 2});
  AddLine(2, {3});
  EXPECT_EQ(lines.Count(), 2U);
  StartAll();
  scheduler.advance(60'000);

  // Tank 1's dialog opens: tank 2 waits, tank 3 on its own line goes on.
  TankController& dialogTank = *tanks[0]->controller;
  dialogTank.Pause_Communication(true);
  scheduler.advance(2'000);  // a transaction already on the line ends
  const std::size_t before = writes[1].size();
  dialogTank.Get_HART().SendCommand_byValue(13, "", "", 0, 0, 0, 0);
  scheduler.advance(20'000);
  EXPECT_EQ(writes[1].size(), before + 1) << "only the dialog's request goes out on its line";
  EXPECT_EQ(dialogTank.Get_HART().Get_Cmd(), 13);
  EXPECT_EQ(ReadingsBetween(*tanks[1], 62'000, 82'000), 0);
  EXPECT_GE(ReadingsBetween(*tanks[2], 62'000, 82'000), 8);

  // Closed: both tanks on the line are polled again.
  dialogTank.Pause_Communication(false);
  scheduler.advance(20'000);
  EXPECT_GT(ReadingsBetween(*tanks[0], 82'000, 102'000), 0);
  EXPECT_GT(ReadingsBetween(*tanks[1], 82'000, 102'000), 0);

  // A dialog that ends with its tank stopped leaves the line to the others.
  dialogTank.Pause_Communication(true);
  dialogTank.Stop_Communication();
  scheduler.advance(20'000);
  EXPECT_GT(ReadingsBetween(*tanks[1], 104'000, 122'000), 0);
}

}  // namespace
}  // namespace tv::test
