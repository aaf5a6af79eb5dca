// The memory a day of readings takes for 16 tanks: 16 histories fed a distance and a current
// every second of a day and an hour of virtual time.

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <vector>

#include "event/manual_scheduler.h"
#include "event/wall_clock.h"
#include "history/reading_history.h"
#include "support/wall_time.h"

namespace tv::test {
namespace {

constexpr int kTanks = 16;

// In glibc, uordblks counts the bytes in allocated arena chunks and hblkhd counts the bytes in
// mmapped blocks. Large ring buffers land in the second, so both are summed.
std::size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

TEST(HistoryMemory, ADayOfSixteenTanksStaysWithinItsComputedBound) {
  ManualScheduler scheduler;
  // The clock starts on a whole second and follows the scheduler's virtual milliseconds.
  const WallClock clock = SchedulerWallClock(scheduler, FromUnixMs(1'797'000'000'000));
  const std::size_t heapBefore = HeapInUse();
  std::vector<std::unique_ptr<ReadingHistory>> tanks;
  for (int k = 0; k < kTanks; ++k)
    tanks.push_back(std::make_unique<ReadingHistory>());

  auto poll = scheduler.createTimer();
  poll->setInterval(1000);
  int tick = 0;
  // Each one-second tick gives every tank a distance at the tick's time and a current 500 ms
  // later, in the same second, so each second adds one sample per tank. tick % 97 keeps the
  // distance moving.
  poll->setOnTimer([&] {
    ++tick;
    for (int k = 0; k < kTanks; ++k) {
      tanks[static_cast<std::size_t>(k)]->RecordDistance(UnixMs(clock()),
                                                         static_cast<float>(tick % 97), 44);
      tanks[static_cast<std::size_t>(k)]->RecordCurrent(UnixMs(clock()) + 500,
                                                        4.0f + static_cast<float>(k));
    }
  });
  poll->setEnabled(true);
  const std::int64_t day = ReadingHistory::kDaySeconds;
  // A day plus an hour of ticks is 90,000, but each history keeps only the last 86,400 seconds.
  scheduler.advance((day + 3600) * 1000);
  ASSERT_EQ(tick, day + 3600);

  // One sample of 16 bytes a second, a day of seconds, 16 tanks.
  const std::size_t computed = kTanks * static_cast<std::size_t>(day) * sizeof(TrendSample);
  // 16 tanks × 86,400 s × 16 bytes = 22,118,400.
  EXPECT_EQ(computed, 22'118'400u);
  std::size_t used = 0;
  for (const auto& h : tanks) {
    ASSERT_EQ(h->size(), static_cast<std::size_t>(day));
    // Newest minus oldest is day − 1, so the kept seconds are exactly the last 86,400 consecutive
    // ones.
    EXPECT_EQ(h->newest().second - (*h)[0].second, day - 1);
    used += h->bytesUsed();
  }
  EXPECT_EQ(used, computed);
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps the heap figures to itself";
#endif
  // This is the heap growth since before the histories were made, including their objects, the
  // vector and the timer.
  const std::size_t heap = HeapInUse() - heapBefore;
  std::cout << "24 h of 16 tanks: " << computed << " bytes computed, " << heap
            << " bytes of heap measured\n";
  RecordProperty("computed_bytes", std::to_string(computed));
  RecordProperty("heap_bytes", std::to_string(heap));
  EXPECT_GE(heap, computed);
  // The measured heap must hold at least the samples, with no more than 64 KiB besides.
  EXPECT_LE(heap, computed + 64 * 1024);
}

}  // namespace
}  // namespace tv::test
