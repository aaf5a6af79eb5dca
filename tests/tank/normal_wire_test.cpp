// Normal polling on the wire, held to recordings: every request a tank writes to its port, with
// the virtual time of the write, through a sensor's whole start-up, its steady polling and a few
// unanswered requests. The recordings in tests/tank/recordings were taken from the tank as it
// polled before fast polling existed; with fast polling off, not one byte and not one
// millisecond may differ. A mismatch writes what was seen next to the test program
// (<name>.seen) for a diff. A tank alone on one of the program's shared lines writes the same.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "comm/shared_lines.h"
#include "event/manual_scheduler.h"
#include "queue/command_queue.h"
#include "sim/faults.h"
#include "sim/simulated_port.h"
#include "sim/simulated_sensor.h"
#include "tank/tank_controller.h"

namespace tv::test {
namespace {

namespace fs = std::filesystem;

TDateTime FixedNow() {
  return EncodeDateTime(2026, 12, 13, 10, 30, 0);
}

// The simulated line, with every write the master makes written down.
class RecordingPort : public sim::SimulatedPort {
 public:
  RecordingPort(Scheduler& scheduler, sim::SimulatedSensor& sensor, std::string& log)
      : SimulatedPort(scheduler, sensor), scheduler_(scheduler), log_(log) {}

  void write(std::span<const std::uint8_t> bytes) override {
    log_ += std::to_string(scheduler_.nowMs());
    for (const std::uint8_t b : bytes) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02X", b);
      log_ += hex;
    }
    log_ += '\n';
    SimulatedPort::write(bytes);
  }

 private:
  Scheduler& scheduler_;
  std::string& log_;
};

struct WireCase {
  const char* name;
  sim::Model model;
  // When the sensor stops answering for `silentRequests` requests, after its start.
  std::int64_t silentFromMs;
  int silentRequests;
  std::int64_t runMs;
};

std::ostream& operator<<(std::ostream& os, const WireCase& c) {
  return os << c.name;
}

std::string Recorded(const WireCase& c, TankOptions options, bool onSharedLine) {
  ManualScheduler scheduler;
  SharedLines lines(scheduler);
  if (onSharedLine) options.lines = &lines;
  TCommandQueue queue(&FixedNow);
  sim::SensorConfig config;
  config.model = c.model;
  sim::SimulatedSensor sensor(config, scheduler.nowMs());
  std::string log;
  TDevice_Record device;
  device.TankID = 1;
  device.CommType = ctSerial_1200Baud;
  device.CommNumber = 1;
  PortFactory ports = [&](int, Scheduler& s) {
    return std::make_unique<RecordingPort>(s, sensor, log);
  };
  TankController tank(device, 1, scheduler, queue, ports, options);
  tank.Start_Communication();
  scheduler.advance(c.silentFromMs);
  sensor.faults().noReply = sim::FaultCount::times(c.silentRequests);
  scheduler.advance(c.runMs - c.silentFromMs);
  return log;
}

std::string FileText(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class NormalWire : public ::testing::TestWithParam<WireCase> {
 protected:
  void ExpectRecorded(bool onSharedLine) {
    const WireCase& c = GetParam();
    const fs::path recording = fs::path(TANKVISTA_WIRE_RECORDINGS) / (std::string(c.name) + ".txt");
    const std::string expected = FileText(recording);
    const std::string seen = Recorded(c, TankOptions{}, onSharedLine);
    if (seen != expected) std::ofstream(std::string(c.name) + ".seen") << seen;
    ASSERT_FALSE(expected.empty()) << recording << " is missing";
    EXPECT_EQ(seen, expected) << "normal polling no longer writes what " << recording << " holds";
  }
};

TEST_P(NormalWire, IsTheRecordedOneByteForByteAndMillisecondForMillisecond) {
  ExpectRecorded(false);
}

TEST_P(NormalWire, IsTheRecordedOneAlsoForATankAloneOnASharedLine) {
  ExpectRecorded(true);
}

INSTANTIATE_TEST_SUITE_P(Sensors, NormalWire,
                         ::testing::Values(WireCase{"radar_start_and_poll", sim::Model::Radar,
                                                    24'000, 3, 40'000},
                                           WireCase{"ultrasonic_start_and_poll",
                                                    sim::Model::Ultrasonic, 20'000, 2, 32'000}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tv::test
