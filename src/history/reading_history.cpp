/*
 * Keeps one tank's readings as per-second samples in a vector used as a ring, where head_ is the
 * oldest sample and count_ the number kept. SampleFor either updates the newest sample or appends
 * a new one. Append grows the vector up to the capacity and then overwrites the oldest slot.
 * DropOlderThan advances head_ past samples that fall outside the window. Seconds rise strictly
 * from index 0 to count_-1, which lets LowerBound and Range binary-search them.
 */
#include "history/reading_history.h"

#include <algorithm>
#include <limits>

namespace tv {
namespace {

constexpr std::size_t kFirstSlots = 64;
constexpr float kNone = std::numeric_limits<float>::quiet_NaN();

// Floors toward minus infinity: -1500 ms truncates to -1 and is corrected to -2. Any time before
// 1970 then clamps to 0, and a time past the uint32 range clamps to its maximum.
std::uint32_t SecondOf(std::int64_t unixMs) {
  std::int64_t s = unixMs / 1000;
  if (unixMs < 0 && unixMs % 1000 != 0) --s;
  return static_cast<std::uint32_t>(
      std::clamp<std::int64_t>(s, 0, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

ReadingHistory::ReadingHistory(std::size_t capacity, std::int64_t windowSeconds)
    : capacity_(std::max<std::size_t>(capacity, 1)),
      window_(std::max<std::int64_t>(windowSeconds, 1)) {}

void ReadingHistory::RecordDistance(std::int64_t unixMs, float distance, std::uint8_t unit) {
  TrendSample& s = SampleFor(unixMs);
  s.distance = distance;
  s.unit = unit;
  ++changes_;
}

void ReadingHistory::RecordCurrent(std::int64_t unixMs, float currentMa) {
  SampleFor(unixMs).currentMa = currentMa;
  ++changes_;
}

TrendSample& ReadingHistory::SampleFor(std::int64_t unixMs) {
  const std::uint32_t second = SecondOf(unixMs);
  // A second at or before the newest one updates the newest sample in place. This keeps seconds
  // strictly rising even when the clock is set back.
  if (count_ > 0 && second <= newest().second) return slots_[(head_ + count_ - 1) % slots_.size()];
  // A new sample starts with both values unknown and keeps the previous sample's unit. It copies
  // the previous values only while carry_ is set, so after Break the value this reading does not
  // give stays NaN.
  TrendSample s{second, kNone, kNone, 0};
  if (count_ > 0) {
    s.unit = newest().unit;
    if (carry_) {
      s.distance = newest().distance;
      s.currentMa = newest().currentMa;
    }
  }
  carry_ = true;
  Append(s);
  // With a window of 86400 and second 100000, samples before 13601 are dropped, so 86400 seconds
  // remain including the new one. The guard keeps the limit from going negative. The new sample
  // always survives, because the limit never exceeds its second.
  if (second >= window_) DropOlderThan(static_cast<std::uint32_t>(second - window_ + 1));
  return slots_[(head_ + count_ - 1) % slots_.size()];
}

void ReadingHistory::Append(const TrendSample& s) {
  // There is slack after drops, so the sample is written into the ring slot just after the newest.
  if (count_ < slots_.size()) {
    slots_[(head_ + count_) % slots_.size()] = s;
    ++count_;
    return;
  }
  if (slots_.size() < capacity_) {
    // Room to grow: straighten the ring, then grow by doubling up to the capacity, no further.
    std::rotate(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(head_), slots_.end());
    head_ = 0;
    if (slots_.size() == slots_.capacity())
      slots_.reserve(std::min(capacity_, std::max(kFirstSlots, 2 * slots_.size())));
    slots_.push_back(s);
    ++count_;
    return;
  }
  // Full: the newest takes the place of the oldest.
  slots_[head_] = s;
  head_ = (head_ + 1) % slots_.size();
}

void ReadingHistory::DropOlderThan(std::uint32_t second) {
  // Stops at the first sample kept, since every sample after it is newer.
  while (count_ > 0 && (*this)[0].second < second) {
    head_ = (head_ + 1) % slots_.size();
    --count_;
  }
}

// Returns the first logical index whose second is at least `second`, or count_ when none is.
std::size_t ReadingHistory::LowerBound(std::uint32_t second) const {
  std::size_t lo = 0;
  std::size_t hi = count_;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if ((*this)[mid].second < second) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

std::pair<std::size_t, std::size_t> ReadingHistory::Range(std::uint32_t fromSecond,
                                                          std::uint32_t toSecond) const {
  if (toSecond < fromSecond) return {0, 0};
  const std::size_t first = LowerBound(fromSecond);
  // At the largest second, toSecond + 1 would wrap to 0, so the end is taken as count_. Example:
  // for seconds 9, 10, 12, 13, Range(10, 12) gives {1, 3}.
  const std::size_t last =
      toSecond == std::numeric_limits<std::uint32_t>::max() ? count_ : LowerBound(toSecond + 1);
  return {first, last};
}

}  // namespace tv
