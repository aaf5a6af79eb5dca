#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>

#include "event/timer.h"

namespace tv {

// Armed timers in the order they run out; equal due times run in the order they were armed.
class TimerQueue {
 public:
  void arm(Timer& timer, std::int64_t due);
  void disarm(Timer& timer);
  bool empty() const { return byDue_.empty(); }
  std::int64_t nextDue() const { return byDue_.begin()->first.first; }
  // Removes and returns the first timer due at or before `until` (its due time in `due`), or
  // nullptr.
  Timer* popDue(std::int64_t until, std::int64_t& due);

 private:
  using Key = std::pair<std::int64_t, std::uint64_t>;
  std::map<Key, Timer*> byDue_;
  std::unordered_map<Timer*, Key> keys_;
  std::uint64_t sequence_ = 0;
};

}  // namespace tv
