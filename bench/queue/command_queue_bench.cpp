#include <benchmark/benchmark.h>

#include "event/clock.h"
#include "queue/command_queue.h"

namespace tv {
namespace {

constexpr int kTanks = 50;

// One polling exchange: the top entry handed out and retired by its reply, over 50 tanks in
// turn. Every second reply uncovers the marker and pushes the polling pair again.
void PollExchange(benchmark::State& state, Clock clock) {
  TCommandQueue queue(std::move(clock));
  for (int tank = 1; tank <= kTanks; ++tank)
    queue.Populate(tank);
  THART_Queued_Command_Record rec;
  int tank = 1;
  for (auto _ : state) {
    queue.NextCommand(tank, rec);
    queue.Command_Reply(tank, rec.Command);
    benchmark::DoNotOptimize(rec);
    tank = tank == kTanks ? 1 : tank + 1;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_NextCommandAndReply_FixedClock(benchmark::State& state) {
  PollExchange(state, [] { return 44260.5; });
}
BENCHMARK(BM_NextCommandAndReply_FixedClock);

void BM_NextCommandAndReply_SystemClock(benchmark::State& state) {
  PollExchange(state, SystemClock());
}
BENCHMARK(BM_NextCommandAndReply_SystemClock);

}  // namespace
}  // namespace tv
