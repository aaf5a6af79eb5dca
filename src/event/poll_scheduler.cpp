/*
 * Runs timers and descriptor watches on the calling thread. Each round waits in poll(2) until the
 * next timer is due, the deadline passes or a descriptor is ready, and then fires the timers due
 * by then. quit() ends the loop only between timers or between rounds.
 */
#include "event/poll_scheduler.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace tv {

std::unique_ptr<FdWatch> PollScheduler::watchFd(int fd, std::function<void()> onReadable,
                                                std::function<void()> onWritable) {
  return fds_.add(fd, std::move(onReadable), std::move(onWritable));
}

std::int64_t PollScheduler::nowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void PollScheduler::run() {
  // Half the range, so nowMs() + ms in runFor cannot overflow.
  runFor(std::numeric_limits<std::int64_t>::max() / 2);
}

void PollScheduler::runFor(std::int64_t ms) {
  quit_ = false;
  const std::int64_t deadline = nowMs() + ms;
  while (!quit_ && nowMs() < deadline)
    runOnce(deadline);
}

void PollScheduler::runOnce(std::int64_t deadline) {
  std::int64_t wakeAt = deadline;
  if (!timers_.empty()) wakeAt = std::min(wakeAt, timers_.nextDue());
  // A due time already past polls without waiting. The 60 s cap keeps the int cast in range: a
  // deadline hours away just costs extra rounds.
  const std::int64_t wait = std::clamp<std::int64_t>(wakeAt - nowMs(), 0, 60'000);
  fds_.poll(static_cast<int>(wait));
  const std::int64_t now = nowMs();
  std::int64_t due = 0;
  // Only the timers due now; those they re-arm wait for the next round.
  const std::int64_t limit = now;
  while (!quit_) {
    Timer* timer = timers_.popDue(limit, due);
    if (timer == nullptr) break;
    timer->fire();
  }
}

}  // namespace tv
