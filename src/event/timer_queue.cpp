/*
 * Keeps armed timers in a map ordered by due time and then by arm sequence, plus a reverse map
 * from timer to key, so that disarm and re-arm find the entry without a search.
 */
#include "event/timer_queue.h"

namespace tv {

void TimerQueue::arm(Timer& timer, std::int64_t due) {
  disarm(timer);
  Key key{due, ++sequence_};
  byDue_.emplace(key, &timer);
  keys_.emplace(&timer, key);
}

void TimerQueue::disarm(Timer& timer) {
  auto it = keys_.find(&timer);
  if (it == keys_.end()) return;
  byDue_.erase(it->second);
  keys_.erase(it);
}

Timer* TimerQueue::popDue(std::int64_t until, std::int64_t& due) {
  if (byDue_.empty() || byDue_.begin()->first.first > until) return nullptr;
  due = byDue_.begin()->first.first;
  Timer* timer = byDue_.begin()->second;
  keys_.erase(timer);
  byDue_.erase(byDue_.begin());
  return timer;
}

}  // namespace tv
