// Eight radars on one pseudo-terminal (tankvista-sim --sensor radar:1 ... radar:8, pacing both
// directions like a 1200-baud modem line: --baud-timing --request-timing, 30 ms turnaround),
// each polled by a tank controller of its own through the one shared line, in real time. Once
// every tank has loaded its sensor, for a window of whole rounds:
//
//   reading_interval_s   the mean time between two readings of one tank (a reply to 1, 2 or 3,
//                        what tankvista-cli poll prints a record for);
//   line_limit_s         N x (one transaction): what the line allows for the very same frames,
//                        each transaction's request and reply characters at 11 bits, the
//                        sensor's turnaround and the primary master's 8-character gap;
//   of_line_limit        their ratio (1.0 would be the line never idle);
//   slowest_tank_s       the longest interval of any one tank (turns are fair when it is close
//                        to the mean).
//
// The start-up of eight radars one transaction at a time takes minutes of real time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "cli/child_process.h"
#include "comm/channel_factory.h"
#include "comm/shared_lines.h"
#include "event/poll_scheduler.h"
#include "line_time.h"
#include "queue/command_queue.h"
#include "tank/tank_controller.h"

namespace tv::test {
namespace {

constexpr int kSensors = 8;

std::vector<std::string> SimArguments() {
  std::vector<std::string> args{TANKVISTA_SIM_PATH, "--baud-timing", "--request-timing"};
  for (int a = 1; a <= kSensors; ++a) {
    args.emplace_back("--sensor");
    args.push_back("radar:" + std::to_string(a));
  }
  return args;
}

// One tank on the shared line, counting its readings and the characters of its transactions.
class Tank {
 public:
  Tank(int address, const std::string& pty, bool fast, PollScheduler& scheduler,
       TCommandQueue& queue, SharedLines& lines) {
    TDevice_Record device;
    device.TankID = address;
    device.CommType = ctSerial_1200Baud;
    device.CommNumber = 1;
    device.PollingAddress = address;
    TankOptions options;
    options.fastPolling = fast;
    options.lines = &lines;
    TankEvents events;
    events.onSendLamp = [this] { Request(); };
    events.onReplyShown = [this] { Reply(); };
    controller_ = std::make_unique<TankController>(device, address, scheduler, queue,
                                                   devicePathPortFactory(pty), options, events);
    controller_->Get_HART().On_Debug = [this](Msg_t, int byteCount, int command) {
      if (command < 0) return;
      replyChars_ = static_cast<std::size_t>(byteCount);
      command_ = command;
    };
  }

  void Start() { controller_->Start_Communication(); }
  bool Loaded() const { return controller_->Get_Allow_Direct_Edit(); }
  void ResetCounts() {
    readings_ = transactions_ = 0;
    characters_ = 0;
  }
  int Readings() const { return readings_; }
  int Transactions() const { return transactions_; }
  // The line's time for the transactions counted.
  double LineSeconds() const { return tv::test::LineSeconds(characters_, transactions_); }

 private:
  void Request() {
    const THART_Base& h = controller_->Get_HART();
    requestChars_ = h.Get_PreambleStr().size() + h.Get_Send_Buffer().size();
  }
  void Reply() {
    if (replyChars_ == 0) return;
    ++transactions_;
    readings_ += Loaded() && command_ >= 1 && command_ <= 3;
    characters_ += requestChars_ + replyChars_;
    replyChars_ = 0;
  }

  std::unique_ptr<TankController> controller_;
  int command_ = -1;
  std::size_t requestChars_ = 0;
  std::size_t replyChars_ = 0;
  std::size_t characters_ = 0;
  int transactions_ = 0;
  int readings_ = 0;
};

void EightOnOneLine(benchmark::State& state, bool fast) {
  BackgroundProgram sim(SimArguments());
  PollScheduler scheduler;
  TCommandQueue queue;
  SharedLines lines(scheduler);
  std::vector<std::unique_ptr<Tank>> tanks;
  for (int a = 1; a <= kSensors; ++a)
    tanks.push_back(std::make_unique<Tank>(a, sim.firstLine(), fast, scheduler, queue, lines));
  const auto runUntil = [&](auto done, double limitS) {
    const auto start = Clock::now();
    while (!done() && Since(start) < limitS)
      scheduler.runFor(5);
    return done();
  };
  const auto allLoaded = [&] {
    return std::all_of(tanks.begin(), tanks.end(), [](const auto& t) { return t->Loaded(); });
  };
  for (auto& t : tanks)
    t->Start();
  if (!runUntil(allLoaded, 900)) {
    state.SkipWithError("the radars did not all load within 15 minutes");
    return;
  }
  const int rounds = static_cast<int>(state.range(0));
  double seconds = 0, lineSeconds = 0, slowest = 0, intervals = 0;
  int transactions = 0;
  for (auto _ : state) {
    for (auto& t : tanks)
      t->ResetCounts();
    const auto start = Clock::now();
    runUntil(
        [&] {
          return std::all_of(tanks.begin(), tanks.end(),
                             [&](const auto& t) { return t->Readings() >= rounds; });
        },
        600);
    const double elapsed = Since(start);
    state.SetIterationTime(elapsed);
    seconds += elapsed;
    for (const auto& t : tanks) {
      lineSeconds += t->LineSeconds();
      transactions += t->Transactions();
      const double interval = elapsed / std::max(1, t->Readings());
      intervals += interval;
      slowest = std::max(slowest, interval);
    }
  }
  const double interval = intervals / (kSensors * static_cast<double>(state.iterations()));
  const double lineLimit = kSensors * lineSeconds / std::max(1, transactions);
  state.counters["reading_interval_s"] = interval;
  state.counters["line_limit_s"] = lineLimit;
  state.counters["of_line_limit"] = interval / lineLimit;
  state.counters["slowest_tank_s"] = slowest;
}

BENCHMARK_CAPTURE(EightOnOneLine, normal, false)
    ->Arg(6)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(EightOnOneLine, fast, true)
    ->Arg(12)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tv::test
