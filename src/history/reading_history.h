#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tv {

// What a tank showed during one second: the latest distance and loop current of that second.
// A value not known then (no echo, not read yet) is not a number.
struct TrendSample {
  std::uint32_t second = 0;  // Unix time in seconds (UTC), good until 2106
  float distance = 0;        // in `unit`
  float currentMa = 0;
  std::uint8_t unit = 0;  // HART unit code of the distance
};
static_assert(sizeof(TrendSample) == 16, "a day of 16 tanks is sized by this");

// The readings of one tank over the last day, in memory: one sample a second at most (readings
// of the same second update its sample), never more than `capacity` samples nor older than
// `windowSeconds` behind the newest. Memory grows with the samples kept up to the capacity and
// is then reused in a ring.
class ReadingHistory {
 public:
  static constexpr std::int64_t kDaySeconds = 24 * 60 * 60;

  explicit ReadingHistory(std::size_t capacity = kDaySeconds,
                          std::int64_t windowSeconds = kDaySeconds);

  // A reading at `unixMs`. A time behind the newest sample (the clock was set back) counts as
  // the newest sample's second. The value not given is carried on from the sample before.
  void RecordDistance(std::int64_t unixMs, float distance, std::uint8_t unit);
  void RecordCurrent(std::int64_t unixMs, float currentMa);
  // Polling starts again: the next sample carries nothing on from before.
  void Break() { carry_ = false; }

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // Sample i, 0 being the oldest kept.
  const TrendSample& operator[](std::size_t i) const { return slots_[(head_ + i) % slots_.size()]; }
  const TrendSample& newest() const { return (*this)[count_ - 1]; }
  // The indexes [first, last) of the samples from `fromSecond` to `toSecond`, both included.
  std::pair<std::size_t, std::size_t> Range(std::uint32_t fromSecond, std::uint32_t toSecond) const;
  // Samples recorded or updated so far: a view that draws them sees whether anything is new.
  std::uint64_t changes() const { return changes_; }

  std::size_t capacity() const { return capacity_; }
  std::int64_t windowSeconds() const { return window_; }
  // The memory the samples take now.
  std::size_t bytesUsed() const { return slots_.capacity() * sizeof(TrendSample); }

 private:
  TrendSample& SampleFor(std::int64_t unixMs);
  void Append(const TrendSample& s);
  void DropOlderThan(std::uint32_t second);
  std::size_t LowerBound(std::uint32_t second) const;

  std::size_t capacity_;
  std::int64_t window_;
  std::vector<TrendSample> slots_;
  std::size_t head_ = 0;  // the oldest sample, once the ring is full
  std::size_t count_ = 0;
  bool carry_ = false;
  std::uint64_t changes_ = 0;
};

}  // namespace tv
