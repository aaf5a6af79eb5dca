// The tank controller polling tankvista-sim over a real pseudo-terminal, the simulator pacing
// both directions like a 1200-baud modem line (--baud-timing --request-timing, 30 ms
// turnaround), in real time:
//
//   Startup/<sensor>/<pace>  seconds from Start to the first reading after the start-up reads
//                            (what tankvista-cli poll prints first), a fresh tank each time;
//   Steady/<pace>            transactions a second once the radar is loaded, and the limit the
//                            line sets for the very same frames: each transaction's request and
//                            reply characters at 11 bits, the sensor's turnaround and the
//                            primary master's 8-character gap before the next request. Both are
//                            printed, with their ratio, and the distance readings a second.
//
// Each iteration takes seconds of real time; run with --benchmark_repetitions=N for spread.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "cli/child_process.h"
#include "comm/channel_factory.h"
#include "event/poll_scheduler.h"
#include "line_time.h"
#include "queue/command_queue.h"
#include "tank/tank_controller.h"

namespace tv::test {
namespace {

enum class Pace { Normal, Fast };
enum class Sensor { Radar, Ultrasonic };

// One simulated sensor on its own pseudo-terminal, for the life of a benchmark.
struct SimulatedLine {
  explicit SimulatedLine(Sensor sensor)
      : sim({TANKVISTA_SIM_PATH, "--model", sensor == Sensor::Radar ? "radar" : "ultrasonic",
             "--baud-timing", "--request-timing"}) {}
  BackgroundProgram sim;
  const std::string& pty() const { return sim.firstLine(); }
};

// A tank on that line, counting the characters of every transaction.
class Tank {
 public:
  Tank(const std::string& pty, Pace pace) {
    TDevice_Record device;
    device.TankID = 1;
    device.CommType = ctSerial_1200Baud;
    device.CommNumber = 1;
    TankOptions options;
    options.fastPolling = pace == Pace::Fast;
    TankEvents events;
    events.onSendLamp = [this] { Request(); };
    events.onReplyShown = [this] { Reply(); };
    controller_ = std::make_unique<TankController>(device, 1, scheduler_, queue_,
                                                   devicePathPortFactory(pty), options, events);
    // Carried over to the sensor's model when it replaces the generic session.
    controller_->Get_HART().On_Debug = [this](Msg_t, int byteCount, int command) {
      if (command >= 0) replyChars_ = static_cast<std::size_t>(byteCount);
    };
  }

  // Runs until `done`, or gives up after `limitS` seconds of real time; false then.
  template <typename Done>
  bool RunUntil(Done done, double limitS) {
    const auto start = Clock::now();
    while (!done() && Since(start) < limitS)
      scheduler_.runFor(5);
    return done();
  }

  void Start() { controller_->Start_Communication(); }
  bool Loaded() const { return controller_->Get_Allow_Direct_Edit(); }
  // A reply to 1, 2 or 3 after the start-up reads: a reading as the command line prints it.
  bool Reading() const { return reading_; }
  int Transactions() const { return transactions_; }
  int Distances() const { return distances_; }
  // The line's time for the transactions counted: characters both ways, turnaround, gap.
  double LineSeconds() const { return tv::test::LineSeconds(characters_, transactions_); }
  void ResetCounts() {
    transactions_ = 0;
    distances_ = 0;
    characters_ = 0;
  }

 private:
  void Request() {
    const THART_Base& h = controller_->Get_HART();
    requestChars_ = h.Get_PreambleStr().size() + h.Get_Send_Buffer().size();
  }
  // Every answer shown; a transaction when it was an accepted reply.
  void Reply() {
    const int command = queue_.Get_LastCommand();
    if (Loaded() && command >= 1 && command <= 3) reading_ = true;
    if (replyChars_ == 0) return;
    ++transactions_;
    distances_ += command == 1 || command == 3;
    characters_ += requestChars_ + replyChars_;
    replyChars_ = 0;
  }

  PollScheduler scheduler_;
  TCommandQueue queue_;
  std::unique_ptr<TankController> controller_;
  std::size_t requestChars_ = 0;
  std::size_t replyChars_ = 0;
  std::size_t characters_ = 0;
  int transactions_ = 0;
  int distances_ = 0;
  bool reading_ = false;
};

void Startup(benchmark::State& state, Sensor sensor, Pace pace) {
  SimulatedLine line(sensor);
  for (auto _ : state) {
    Tank tank(line.pty(), pace);
    const auto start = Clock::now();
    tank.Start();
    if (!tank.RunUntil([&] { return tank.Reading(); }, 60)) {
      state.SkipWithError("no reading within 60 s");
      return;
    }
    state.SetIterationTime(Since(start));
  }
}

void Steady(benchmark::State& state, Pace pace) {
  SimulatedLine line(Sensor::Radar);
  Tank tank(line.pty(), pace);
  tank.Start();
  if (!tank.RunUntil([&] { return tank.Reading(); }, 60)) {
    state.SkipWithError("the radar did not load within 60 s");
    return;
  }
  const int window = static_cast<int>(state.range(0));
  double seconds = 0, lineSeconds = 0;
  int transactions = 0, distances = 0;
  for (auto _ : state) {
    tank.ResetCounts();
    const auto start = Clock::now();
    tank.RunUntil([&] { return tank.Transactions() >= window; }, 120);
    const double elapsed = Since(start);
    state.SetIterationTime(elapsed);
    seconds += elapsed;
    lineSeconds += tank.LineSeconds();
    transactions += tank.Transactions();
    distances += tank.Distances();
  }
  const double rate = transactions / seconds;
  const double limit = transactions / lineSeconds;
  state.counters["tx_per_s"] = rate;
  state.counters["line_limit_tx_per_s"] = limit;
  state.counters["of_line_limit_pct"] = 100.0 * rate / limit;
  state.counters["distances_per_s"] = distances / seconds;
}

BENCHMARK_CAPTURE(Startup, radar_normal, Sensor::Radar, Pace::Normal)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Startup, radar_fast, Sensor::Radar, Pace::Fast)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Startup, ultrasonic_normal, Sensor::Ultrasonic, Pace::Normal)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Startup, ultrasonic_fast, Sensor::Ultrasonic, Pace::Fast)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Steady, normal, Pace::Normal)
    ->Arg(12)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Steady, fast, Pace::Fast)
    ->Arg(24)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tv::test
