// The outbox's cost per reading: the reading stored (one transaction, as the service stores
// each), then deleted on its acknowledgement; and what a backlog takes on disk: bytes per
// reading in outbox.db and the size of its write-ahead log, readings of 16 tanks stored one
// transaction each while the broker is away. On the disk of the build folder, as in service.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "publish/outbox.h"
#include "publish/publish_test_support.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

fs::path BenchFolder() {
  const auto dir = fs::current_path() / ("outbox-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

void BM_OutboxStoreAndDelete(benchmark::State& state) {
  const auto dir = BenchFolder();
  {
    Outbox outbox(dir / "outbox.db");
    Reading r = test::SomeReading(3, std::chrono::system_clock::now());
    for (auto _ : state) {
      ++r.sequence;
      const std::int64_t id = outbox.Store(std::span(&r, 1), 1).front();
      outbox.Remove(id);
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_OutboxStoreAndDelete)->Unit(benchmark::kMicrosecond);

void BM_OutboxBacklog(benchmark::State& state) {
  const auto dir = BenchFolder();
  const auto file = dir / "outbox.db";
  fs::path wal = file;
  wal += "-wal";
  const int tanks = 16;
  const auto start = std::chrono::system_clock::now();
  std::int64_t stored = 0;
  std::uintmax_t walMost = 0;
  {
    Outbox outbox(file);
    for (auto _ : state) {
      Reading r = test::SomeReading(static_cast<int>(stored % tanks),
                                    start + std::chrono::milliseconds(stored * 62));
      r.sequence = stored / tanks + 1;
      r.distance = 10.0f + static_cast<float>(stored % 1000) / 997.0f;
      r.currentMa = 4.0f + static_cast<float>(stored % 700) / 43.0f;
      outbox.Store(std::span(&r, 1), 0);
      ++stored;
      if (stored % 1000 == 0) walMost = std::max(walMost, fs::file_size(wal));
    }
  }
  state.counters["bytes_per_reading"] =
      static_cast<double>(fs::file_size(file)) / static_cast<double>(stored);
  state.counters["wal_kib_most"] = static_cast<double>(walMost) / 1024.0;
  fs::remove_all(dir);
}
BENCHMARK(BM_OutboxBacklog)->Unit(benchmark::kMicrosecond)->Iterations(100'000);

}  // namespace
}  // namespace tv
