#include "history/reading_history.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace tv::test {
namespace {

constexpr std::int64_t kT0 = 1'797'000'000'000;  // 2026-12-12, in Unix ms
constexpr std::uint32_t kS0 = kT0 / 1000;

TEST(ReadingHistory, ReadingsOfOneSecondShareASampleAndTheNextCarriesThemOn) {
  ReadingHistory h;
  h.RecordDistance(kT0 + 100, 12.5f, 44);
  h.RecordCurrent(kT0 + 900, 8.25f);
  h.RecordDistance(kT0 + 950, 12.25f, 44);
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0].second, kS0);
  EXPECT_EQ(h[0].distance, 12.25f);
  EXPECT_EQ(h[0].currentMa, 8.25f);

  h.RecordCurrent(kT0 + 1000, 9.0f);
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[1].second, kS0 + 1);
  EXPECT_EQ(h[1].distance, 12.25f);
  EXPECT_EQ(h[1].unit, 44);
  EXPECT_EQ(h[1].currentMa, 9.0f);
  EXPECT_EQ(h.changes(), 4u);
}

TEST(ReadingHistory, AFirstSampleAndOneAfterABreakCarryNothing) {
  ReadingHistory h;
  h.RecordDistance(kT0, 3.0f, 45);
  EXPECT_TRUE(std::isnan(h[0].currentMa));
  h.RecordCurrent(kT0 + 1000, 5.0f);
  h.Break();
  h.RecordDistance(kT0 + 5000, 4.0f, 45);
  ASSERT_EQ(h.size(), 3u);
  EXPECT_TRUE(std::isnan(h[2].currentMa));
  EXPECT_EQ(h[2].distance, 4.0f);
  // A break within the newest second changes nothing already kept.
  h.Break();
  h.RecordCurrent(kT0 + 5500, 6.0f);
  EXPECT_EQ(h.size(), 3u);
  EXPECT_EQ(h[2].distance, 4.0f);
}

TEST(ReadingHistory, AClockSetBackUpdatesTheNewestSample) {
  ReadingHistory h;
  h.RecordDistance(kT0 + 10'000, 1.0f, 44);
  h.RecordDistance(kT0 + 2'000, 2.0f, 44);
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0].second, kS0 + 10);
  EXPECT_EQ(h[0].distance, 2.0f);
}

// Readings every `step` seconds for `seconds`; checks what stays against the capacity and the
// window.
struct BoundCase {
  std::size_t capacity;
  std::int64_t window;
  std::int64_t step;
  std::int64_t seconds;
  std::size_t kept;
  std::uint32_t oldest;  // seconds after kS0
};

void PrintTo(const BoundCase& c, std::ostream* os) {
  *os << "capacity " << c.capacity << ", window " << c.window << " s, a reading every " << c.step
      << " s for " << c.seconds << " s";
}

class ReadingHistoryBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(ReadingHistoryBounds, KeepsTheNewestWithinCapacityAndWindow) {
  const BoundCase c = GetParam();
  ReadingHistory h(c.capacity, c.window);
  for (std::int64_t s = 0; s < c.seconds; s += c.step)
    h.RecordDistance(kT0 + s * 1000, static_cast<float>(s), 44);
  EXPECT_EQ(h.size(), c.kept);
  EXPECT_EQ(h[0].second, kS0 + c.oldest);
  EXPECT_EQ(h[0].distance, static_cast<float>(c.oldest));
  EXPECT_EQ(h.newest().distance, static_cast<float>((c.seconds - 1) / c.step * c.step));
  for (std::size_t i = 1; i < h.size(); ++i)
    ASSERT_EQ(h[i].second, h[i - 1].second + c.step) << i;
  EXPECT_LE(h.bytesUsed(), c.capacity * sizeof(TrendSample));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingHistoryBounds,
    ::testing::Values(
        // Not full yet.
        BoundCase{100, 1000, 1, 60, 60, 0},
        // One a second: the ring is full and turns over.
        BoundCase{100, 1000, 1, 250, 100, 150},
        // Sparse readings: the window, not the capacity, drops them (30 s apart, 1000 s kept).
        BoundCase{100, 1000, 30, 3000, 34, 1980},
        // A day at one a second, then another hour: exactly the last 24 h.
        BoundCase{86'400, 86'400, 1, 90'000, 86'400, 3'600},
        // A day and a quarter at one reading a minute: the window keeps the last 24 h.
        BoundCase{86'400, 86'400, 60, 108'000, 1'440, 21'600}));

TEST(ReadingHistory, RangeFindsTheSamplesOfATimeSpanAcrossTheRingsTurn) {
  ReadingHistory h(50, 1000);
  for (std::int64_t s = 0; s < 120; s += 2)
    h.RecordCurrent(kT0 + s * 1000, static_cast<float>(s));
  ASSERT_EQ(h.size(), 50u);  // seconds 20, 22, ..., 118
  struct {
    std::uint32_t from, to;
    std::size_t first, last;
  } const cases[] = {
      {kS0, kS0 + 19, 0, 0},           // before the oldest
      {kS0 + 20, kS0 + 20, 0, 1},      // the oldest alone
      {kS0 + 21, kS0 + 25, 1, 3},      // 22, 24
      {kS0 + 100, kS0 + 500, 40, 50},  // to the newest
      {kS0 + 119, kS0 + 500, 50, 50},  // after the newest
      {kS0 + 30, kS0 + 29, 0, 0},      // an empty span
  };
  for (const auto& c : cases) {
    const auto [first, last] = h.Range(c.from, c.to);
    EXPECT_EQ(first, c.first) << c.from - kS0 << ".." << c.to - kS0;
    EXPECT_EQ(last, c.last) << c.from - kS0 << ".." << c.to - kS0;
  }
}

}  // namespace
}  // namespace tv::test
