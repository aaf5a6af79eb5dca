// What the troubleshooting tools cost per frame and per reading: the frame monitor decodes every
// transaction while it is open; the trend's history keeps every reading, open or not.

#include <benchmark/benchmark.h>

#include "history/reading_history.h"
#include "support/frames.h"
#include "trace/transaction_decoder.h"

namespace tv::test {
namespace {

// A command-1 reply of an identified radar, read by the radar's own reader, into words.
void BM_DecodeDistanceReply(benchmark::State& state) {
  TransactionDecoder decoder;
  const Identity id;
  decoder.Decode({0, Transaction::Direction::Reply, IdentityReply(id)});
  const Transaction reply{0, Transaction::Direction::Reply,
                          LongReply(id.address(), 1, Cat({{44}, F32(12.5f)}))};
  for (auto _ : state) {
    DecodedFrame f = decoder.Decode(reply);
    benchmark::DoNotOptimize(f);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeDistanceReply);

// The same reply as the monitor's text line.
void BM_TraceLineOfDistanceReply(benchmark::State& state) {
  TransactionDecoder decoder;
  const Identity id;
  decoder.Decode({0, Transaction::Direction::Reply, IdentityReply(id)});
  const Transaction reply{1'797'000'000'000, Transaction::Direction::Reply,
                          LongReply(id.address(), 1, Cat({{44}, F32(12.5f)}))};
  for (auto _ : state) {
    std::string line = TraceLine(reply, decoder.Decode(reply));
    benchmark::DoNotOptimize(line);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TraceLineOfDistanceReply);

// A distance and a current every second into a full day's ring.
void BM_RecordReadingsIntoAFullDay(benchmark::State& state) {
  ReadingHistory history;
  std::int64_t ms = 1'797'000'000'000;
  for (int i = 0; i < ReadingHistory::kDaySeconds; ++i, ms += 1000)
    history.RecordCurrent(ms, 12.0f);
  for (auto _ : state) {
    history.RecordDistance(ms, 10.5f, 44);
    history.RecordCurrent(ms + 500, 12.0f);
    ms += 1000;
  }
  state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_RecordReadingsIntoAFullDay);

}  // namespace
}  // namespace tv::test
