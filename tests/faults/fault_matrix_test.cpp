// The faults a real line and a real sensor produce, one row each, against the tank controller
// as the GUI and the command line run it: the fault is put on the line, the operator sees what
// the panel would say, the fault goes away, and polling must come back by itself within a few
// ticks with the same sensor model, the configuration files untouched byte for byte, and no
// reading lost or invented. Most rows run on the in-process simulated line under virtual time;
// the hang-up needs a real pseudo-terminal, its ports/COM1 link and the termios port. Every row
// runs twice: at the normal pace, and with fast polling (whole replies taken at once, commands
// 3 and 2).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "comm/channel_factory.h"
#include "event/manual_scheduler.h"
#include "event/poll_scheduler.h"
#include "sim/faults.h"
#include "sim/pty_endpoint.h"
#include "sim/simulated_port.h"
#include "sim/simulated_sensor.h"
#include "store/tankvista_db.h"
#include "tank/tank_controller.h"

namespace tv::test {
namespace {

namespace fs = std::filesystem;

constexpr int kTickMs = TankController::kPollingMs;
// New distance readings after the fault has gone that count as "polling again" (the distance
// comes every other tick).
constexpr int kResumedReadings = 2;

TDateTime FixedNow() {
  return EncodeDateTime(2026, 12, 13, 10, 30, 0);
}

fs::path FreshFolder() {
  std::string pattern = (fs::temp_directory_path() / "tv-faults-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A reading: the command that carried it (1 distance, 2 loop current) and its float's bits.
struct Reading {
  int command;
  std::uint32_t bits;
  std::int64_t ms;
};

// The readings in a sensor's reply when the reply is whole: checksum right, the request's own
// address, response code 0. The test's own decoding, independent of the master's. Command 1
// carries the distance after its unit code, 2 the current first, 3 the current and then the
// distance after its unit code.
std::vector<Reading> IntactReadings(const sim::Request& request, const sim::wire::Bytes& b,
                                    std::int64_t ms) {
  std::size_t d = 0;
  while (d < b.size() && b[d] == 0xFF)
    ++d;
  if (d + 10 > b.size() || b[d] != 0x86) return {};
  const std::size_t count = b[d + 7];
  const std::size_t end = d + 8 + count;  // the checksum
  if (end >= b.size()) return {};
  std::uint8_t x = 0;
  for (std::size_t i = d; i <= end; ++i)
    x ^= b[i];
  if (x != 0 || b[d + 8] != 0) return {};
  for (std::size_t i = 0; i < 5; ++i)
    if (b[d + 1 + i] != request.address[i]) return {};
  const auto at = [&](int command, std::size_t value) -> std::vector<Reading> {
    if (value + 4 > end) return {};
    return {{command,
             (std::uint32_t{b[value]} << 24) | (std::uint32_t{b[value + 1]} << 16) |
                 (std::uint32_t{b[value + 2]} << 8) | b[value + 3],
             ms}};
  };
  std::vector<Reading> readings;
  for (const auto& [carried, command, offset] :
       {std::tuple{1, 1, 11}, std::tuple{2, 2, 10}, std::tuple{3, 2, 10}, std::tuple{3, 1, 15}}) {
    if (request.command != carried) continue;
    const auto r = at(command, d + static_cast<std::size_t>(offset));
    readings.insert(readings.end(), r.begin(), r.end());
  }
  return readings;
}

std::uint32_t Bits(float x) {
  return std::bit_cast<std::uint32_t>(x);
}

enum class On { Virtual, Pty };
enum class Pace { Normal, Fast };
// What puts the fault on the line, besides the simulator's --fault specs.
enum class Inject { Specs, Reboot, HangUp, StopStartOnTheWire };
// Where the operator sees it: the last-command label, the status bar ("panel:text"), the
// sensor's status text, the current operation; or nowhere (the reading goes on).
enum class Seen { LastStatus, StatusBar, SensorStatus, Operation, Nothing };

struct Row {
  const char* name;
  On line;
  Inject inject;
  std::vector<std::string> specs;
  Seen seen;
  std::string symptom;
  int faultMs;
  // After the fault has gone: Stop and Start the data link, as an operator would.
  bool restart;
  // Ticks after the fault has gone (and the restart) within which polling must be back.
  int maxTicks;
};

std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << r.name;
}

// One tank polling one simulated radar, on the simulated line or over a pseudo-terminal.
class Bench {
 public:
  Bench(On line, Pace pace) : dir_(FreshFolder()), store_(dir_, &FixedNow) {
    fs::create_directories(dir_ / "ports");
    fs::create_directories(dir_ / "dev");
    if (line == On::Virtual) {
      auto manual = std::make_unique<ManualScheduler>();
      advance_ = [s = manual.get()](std::int64_t ms) { s->advance(ms); };
      scheduler_ = std::move(manual);
    } else {
      auto poll = std::make_unique<PollScheduler>();
      advance_ = [s = poll.get()](std::int64_t ms) { s->runFor(ms); };
      scheduler_ = std::move(poll);
    }
    sensor_ = std::make_unique<sim::SimulatedSensor>(sim::SensorConfig{}, scheduler_->nowMs());
    sensor_->onTrace = [this](const sim::Request& request, const sim::wire::Bytes* reply) {
      if (reply == nullptr) return;
      const auto readings = IntactReadings(request, *reply, scheduler_->nowMs());
      sent_.insert(sent_.end(), readings.begin(), readings.end());
    };
    PortFactory ports;
    if (line == On::Virtual) {
      ports = [this](int, Scheduler& s) {
        return std::make_unique<sim::SimulatedPort>(s, *sensor_);
      };
    } else {
      PlugIn();
      ports = termiosPortFactory({dir_ / "ports", dir_ / "dev"});
    }
    store_.Get_First_Device();
    TDevice_Record device = store_.Get_Device();
    device.CommType = ctSerial_1200Baud;
    device.CommNumber = 1;
    store_.Save_DeviceChanges(device.Device_ID, device);
    TankOptions options;
    options.fastPolling = pace == Pace::Fast;
    options.hooks.saveDevice = [this](const TDevice_Record& d) {
      store_.Save_DeviceChanges(d.Device_ID, d);
    };
    tank_ = std::make_unique<TankController>(device, 1, *scheduler_, queue_, std::move(ports),
                                             std::move(options), Recorder());
  }

  ~Bench() {
    tank_.reset();
    endpoint_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // The modem (the pseudo-terminal and its ports/COM1 link) appears; a new one each time.
  void PlugIn() {
    endpoint_ = std::make_unique<sim::PtyEndpoint>(*scheduler_, *sensor_, sim::LineTiming{});
    fs::remove(dir_ / "ports" / "COM1");
    fs::create_symlink(endpoint_->slavePath(), dir_ / "ports" / "COM1");
  }
  // Unplugged: the line hangs up and the link is gone.
  void Unplug() {
    endpoint_.reset();
    fs::remove(dir_ / "ports" / "COM1");
  }

  void Advance(std::int64_t ms) { advance_(ms); }
  // Ticks until `done`, at most `ticks`; whether it came true.
  bool Ticks(int ticks, const std::function<bool()>& done) {
    for (int t = 0; t < ticks && !done(); ++t)
      Advance(kTickMs);
    return done();
  }
  bool Loaded() const { return tank_->Get_Allow_Direct_Edit(); }
  std::int64_t Now() const { return scheduler_->nowMs(); }
  int DistanceReadingsSince(std::int64_t ms) const {
    int n = 0;
    for (const Reading& r : shown_)
      n += r.command == 1 && r.ms >= ms;
    return n;
  }
  const std::vector<std::string>& Seen(::tv::test::Seen where) const {
    switch (where) {
      case Seen::LastStatus:
        return lastStatus_;
      case Seen::StatusBar:
        return statusBar_;
      case Seen::SensorStatus:
        return sensorStatus_;
      default:
        return operations_;
    }
  }
  void ForgetSeen() {
    lastStatus_.clear();
    statusBar_.clear();
    sensorStatus_.clear();
    operations_.clear();
  }

  // Every reading shown came from a whole reply of the sensor, in the order the sensor sent
  // them; none was shown twice.
  ::testing::AssertionResult NoneInvented() const {
    for (int command : {1, 2}) {
      std::size_t at = 0;
      for (const Reading& r : shown_) {
        if (r.command != command) continue;
        while (at < sent_.size() && (sent_[at].command != command || sent_[at].bits != r.bits))
          ++at;
        if (at == sent_.size())
          return ::testing::AssertionFailure()
                 << "command " << command << " reading " << std::bit_cast<float>(r.bits)
                 << " shown at " << r.ms << " ms was never sent whole (or was shown twice)";
        ++at;
      }
    }
    return ::testing::AssertionSuccess();
  }
  // Every whole reply the sensor sent from `fromMs` on (but the last second's, still on its
  // way) was shown.
  ::testing::AssertionResult NoneLostSince(std::int64_t fromMs) const {
    for (const Reading& s : sent_) {
      if (s.ms < fromMs || s.ms > Now() - kTickMs) continue;
      bool shown = false;
      for (const Reading& r : shown_)
        shown = shown || (r.command == s.command && r.bits == s.bits && r.ms >= s.ms);
      if (!shown)
        return ::testing::AssertionFailure()
               << "command " << s.command << " reading " << std::bit_cast<float>(s.bits)
               << " sent at " << s.ms << " ms was never shown";
    }
    return ::testing::AssertionSuccess();
  }

  std::string ConfBytes() const { return FileBytes(dir_ / "conf.dat"); }
  std::string TankBytes() const { return FileBytes(dir_ / "tank.dat"); }

  sim::SimulatedSensor& sensor() { return *sensor_; }
  TankController& tank() { return *tank_; }
  std::size_t SentCount() const { return sent_.size(); }

 private:
  TankEvents Recorder() {
    TankEvents e;
    e.onLastStatus = [this](const std::string& s) { lastStatus_.push_back(s); };
    e.onStatusPanel = [this](int n, const std::string& s) {
      statusBar_.push_back(std::to_string(n) + ":" + s);
    };
    e.onHARTStatus = [this] { sensorStatus_.push_back(tank_->Get_HART().Get_StatusString()); };
    e.onOperation = [this](const std::string& s) { operations_.push_back(s); };
    e.onPVDistance = [this] { shown_.push_back({1, Bits(tank_->Get_HART().Get_PV()), Now()}); };
    e.onPVCurrent = [this] {
      shown_.push_back({2, Bits(tank_->Get_HART().Get_PV_Current()), Now()});
    };
    return e;
  }

  fs::path dir_;
  TTankvistaDB store_;
  std::unique_ptr<Scheduler> scheduler_;
  std::function<void(std::int64_t)> advance_;
  TCommandQueue queue_{&FixedNow};
  std::unique_ptr<sim::SimulatedSensor> sensor_;
  std::unique_ptr<sim::PtyEndpoint> endpoint_;
  std::unique_ptr<TankController> tank_;
  std::vector<Reading> sent_;
  std::vector<Reading> shown_;
  std::vector<std::string> lastStatus_, statusBar_, sensorStatus_, operations_;
};

class FaultMatrix : public ::testing::TestWithParam<std::tuple<Row, Pace>> {};

TEST_P(FaultMatrix, PollingComesBackByItselfWithNothingLostOrInvented) {
  const Row& row = std::get<Row>(GetParam());
  Bench bench(row.line, std::get<Pace>(GetParam()));
  bench.tank().Start_Communication();
  ASSERT_TRUE(bench.Ticks(30, [&] { return bench.Loaded(); }));
  bench.Ticks(3, [] { return false; });
  const THART_Base* model = &bench.tank().Get_HART();
  const std::string conf = bench.ConfBytes(), tank = bench.TankBytes();
  bench.ForgetSeen();

  // The fault.
  const std::int64_t injectedAt = bench.Now();
  switch (row.inject) {
    case Inject::Specs:
      break;
    case Inject::Reboot:
      // The simulator's reboot fault counts from the sensor's power-up.
      ASSERT_FALSE(sim::addFault(bench.sensor().faults(),
                                 "reboot=" + std::to_string(injectedAt - bench.sensor().startMs()))
                       .has_value());
      break;
    case Inject::HangUp:
      bench.Unplug();
      break;
    case Inject::StopStartOnTheWire: {
      // Stopped right after a request went out; started again at once.
      const std::size_t before = bench.SentCount();
      for (int ms = 0; ms < 2 * kTickMs && bench.SentCount() == before; ++ms)
        bench.Advance(1);
      bench.tank().Stop_Communication();
      bench.tank().Start_Communication();
      break;
    }
  }
  for (const std::string& spec : row.specs)
    ASSERT_FALSE(sim::addFault(bench.sensor().faults(), spec).has_value()) << spec;
  bench.Advance(row.faultMs);

  // What the operator sees meanwhile.
  if (row.seen == Seen::Nothing) {
    EXPECT_GE(bench.DistanceReadingsSince(injectedAt), row.faultMs / kTickMs / 2 - 1)
        << "polling stalled under a fault the line copes with";
  } else {
    const auto& texts = bench.Seen(row.seen);
    EXPECT_NE(std::find(texts.begin(), texts.end(), row.symptom), texts.end())
        << "\"" << row.symptom << "\" was not shown";
  }

  // The fault goes away; where the row says so, the operator stops the data link first and
  // starts it again once the line is quiet.
  if (row.restart) {
    bench.tank().Stop_Communication();
    bench.Advance(2 * kTickMs);
  }
  bench.sensor().faults() = sim::Faults{};
  if (row.inject == Inject::HangUp) bench.PlugIn();
  if (row.restart) bench.tank().Start_Communication();
  const std::int64_t clearedAt = bench.Now();
  ASSERT_TRUE(bench.Ticks(
      row.maxTicks,
      [&] { return bench.Loaded() && bench.DistanceReadingsSince(clearedAt) >= kResumedReadings; }))
      << "polling did not come back within " << row.maxTicks << " ticks";
  const std::int64_t resumedAt = bench.Now();
  bench.Ticks(3, [] { return false; });

  EXPECT_EQ(&bench.tank().Get_HART(), model) << "the sensor's model was replaced";
  EXPECT_EQ(typeid(bench.tank().Get_HART()), typeid(*model));
  EXPECT_TRUE(bench.tank().Get_Allow_Direct_Edit());
  EXPECT_EQ(bench.ConfBytes(), conf) << "conf.dat changed";
  EXPECT_EQ(bench.TankBytes(), tank) << "tank.dat changed";
  EXPECT_TRUE(bench.NoneInvented());
  EXPECT_TRUE(bench.NoneLostSince(row.seen == Seen::Nothing ? injectedAt : resumedAt));
}

// clang-format off
const std::vector<Row> kRows{
    // name, line, injected by, --fault specs, where it shows, what it says, fault ms,
    // Stop and Start after it, ticks to come back.
    {"NoReply", On::Virtual, Inject::Specs, {"no-reply"},
     Seen::LastStatus, "No Response", 4000, false, 6},
    // The late replies pile up behind each other and are cut apart by the quiet gap: a few
    // seconds pass before the line is in step again.
    {"ReplyLateBy2s", On::Virtual, Inject::Specs, {"delay=2000"},
     Seen::LastStatus, "No Response", 5000, false, 12},
    {"ReplySplitAcrossTheQuietGap", On::Virtual, Inject::Specs, {"split=12,450"},
     Seen::LastStatus, "No Response", 5000, false, 6},
    {"GarbageBeforeThePreambles", On::Virtual, Inject::Specs, {"garbage=12"},
     Seen::Nothing, "", 5000, false, 6},
    {"BadChecksum", On::Virtual, Inject::Specs, {"bad-checksum"},
     Seen::LastStatus, "No Response", 4000, false, 6},
    {"WrongLongAddress", On::Virtual, Inject::Specs, {"wrong-address"},
     Seen::LastStatus, "No Response", 4000, false, 6},
    {"Busy", On::Virtual, Inject::Specs, {"busy=1000"},
     Seen::SensorStatus, "Undefined", 4000, false, 6},
    {"ResponseCodeThenStopAndStart", On::Virtual, Inject::Specs, {"code=1,8", "code=2,8"},
     Seen::SensorStatus, "Warning - Update Failure", 4000, true, 16},
    {"LineBreak", On::Virtual, Inject::Specs, {"line-break"},
     Seen::StatusBar, "5:Modem Connection Error", 4000, false, 6},
    {"PortHungUpAndBackOnItsLink", On::Pty, Inject::HangUp, {},
     Seen::StatusBar, "5:Modem Connection Error", 3000, false, 6},
    {"SensorRebootThenIdentifiedAgain", On::Virtual, Inject::Reboot, {},
     Seen::LastStatus, "No Response", 4000, true, 16},
    {"StopAndStartWhileAnAnswerIsOnTheWire", On::Virtual, Inject::StopStartOnTheWire, {},
     Seen::Operation, "Stopped", 100, false, 16},
    // Noise after the checksum: in the same answer, or, a few characters later, an answer of its
    // own that is thrown away.
    {"StrayBytesRightAfterTheReply", On::Virtual, Inject::Specs, {"stray=4"},
     Seen::Nothing, "", 5000, false, 6},
    {"StrayBytesAFewCharactersAfterTheReply", On::Virtual, Inject::Specs, {"stray=4,40"},
     Seen::Nothing, "", 5000, false, 6},
    {"ReplyInPiecesWithinTheQuietGap", On::Virtual, Inject::Specs, {"split=6,40"},
     Seen::Nothing, "", 5000, false, 6},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix,
                         ::testing::Combine(::testing::ValuesIn(kRows),
                                            ::testing::Values(Pace::Normal)),
                         [](const auto& p) { return std::string(std::get<Row>(p.param).name); });
INSTANTIATE_TEST_SUITE_P(FastFaults, FaultMatrix,
                         ::testing::Combine(::testing::ValuesIn(kRows),
                                            ::testing::Values(Pace::Fast)),
                         [](const auto& p) { return std::string(std::get<Row>(p.param).name); });

}  // namespace
}  // namespace tv::test
