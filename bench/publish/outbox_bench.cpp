// The outbox's cost per reading: the reading numbered and stored (one transaction), then deleted
// on its acknowledgement. On the disk of the build folder, as in service.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "publish/outbox.h"
#include "publish/publish_test_support.h"
#include "publish/reading_format.h"

namespace tv {
namespace {

void BM_OutboxAppendAndDelete(benchmark::State& state) {
  const auto dir = std::filesystem::current_path() / ("outbox-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    Outbox outbox(dir / "outbox.db");
    Reading r = test::SomeReading(3, std::chrono::system_clock::now());
    for (auto _ : state) {
      std::int64_t id = 0;
      outbox.Add(
          r.tankId, "tankvista/bench/3/reading", 0, 1,
          [&](std::int64_t seq) {
            r.sequence = seq;
            return ReadingJson(r);
          },
          id);
      outbox.Remove(id);
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OutboxAppendAndDelete)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tv
