#include "comm/rts_keyer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "event/manual_scheduler.h"

namespace tv {
namespace {

using Change = std::pair<std::int64_t, bool>;  // when, RTS on
using ::testing::ElementsAre;

constexpr int kCharUs1200 = 11 * 1'000'000 / 1200;  // 9166

// A UART that sends `bytes` from time 0, one per character time, and whose shift register is
// idle from `idleAt` on. A driver that does not count its queue reports it empty at once.
struct Uart {
  ManualScheduler scheduler;
  int bytes = 16;
  std::int64_t idleAt = 0;
  bool countsQueue = true;
  std::vector<Change> changes;

  RtsKeyer::Line line() {
    return {[this](bool on) { changes.emplace_back(scheduler.nowMs(), on); },
            [this] {
              if (!countsQueue) return 0;
              const auto sent = scheduler.nowMs() * 1000 / kCharUs1200;
              return static_cast<int>(std::max<std::int64_t>(0, bytes - sent));
            },
            [this] { return scheduler.nowMs() >= idleAt; }};
  }
};

struct ReleaseCase {
  const char* name;
  int bytes;
  std::int64_t idleAt;
  std::int64_t dropAt;
  bool countsQueue = true;
};

class Release : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(Release, RtsDropsOneCharacterAfterTheLastByteLeft) {
  Uart uart;
  uart.bytes = GetParam().bytes;
  uart.idleAt = GetParam().idleAt;
  uart.countsQueue = GetParam().countsQueue;
  RtsKeyer keyer(uart.scheduler, uart.line(), kCharUs1200);
  keyer.beginTransmit(static_cast<std::size_t>(uart.bytes));
  keyer.endTransmit();
  uart.scheduler.advance(1000);
  EXPECT_THAT(uart.changes, ElementsAre(Change{0, true}, Change{GetParam().dropAt, false}));
  EXPECT_FALSE(keyer.rtsOn());
}

INSTANTIATE_TEST_SUITE_P(
    Uarts, Release,
    ::testing::Values(
        // 16 bytes leave by 147 ms (16 x 9.166); then one character (10 ms).
        ReleaseCase{"queueEmptiesOnEstimate", 16, 0, 157},
        // The FIFO still sends after the queue is empty: wait for the transmitter.
        ReleaseCase{"fifoStillSending", 16, 170, 187}, ReleaseCase{"nothingQueued", 0, 0, 11},
        // No queue count and no line status: an 18-byte request still has its 19 characters
        // (174.2 ms), not the 11 ms an empty queue and an "idle" transmitter would give it.
        ReleaseCase{"driverReportsNothing", 18, 0, 175, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(RtsKeyer, NewRequestBeforeReleaseKeepsRtsUp) {
  Uart uart;
  uart.bytes = 4;
  RtsKeyer keyer(uart.scheduler, uart.line(), kCharUs1200);
  keyer.beginTransmit(4);
  keyer.endTransmit();
  uart.scheduler.advance(20);
  keyer.beginTransmit(4);  // RTS is still up: no second raise, the release is cancelled
  uart.scheduler.advance(500);
  EXPECT_THAT(uart.changes, ElementsAre(Change{0, true}));
  EXPECT_TRUE(keyer.rtsOn());
  keyer.drop();
  EXPECT_THAT(uart.changes, ElementsAre(Change{0, true}, Change{520, false}));
}

}  // namespace
}  // namespace tv
