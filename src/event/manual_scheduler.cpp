#include "event/manual_scheduler.h"

#include <algorithm>

namespace tv {

std::unique_ptr<FdWatch> ManualScheduler::watchFd(int fd, std::function<void()> onReadable,
                                                  std::function<void()> onWritable) {
  return fds_.add(fd, std::move(onReadable), std::move(onWritable));
}

void ManualScheduler::advance(std::int64_t ms) {
  const std::int64_t target = now_ + ms;
  for (;;) {
    if (!fds_.empty()) fds_.poll(0);
    std::int64_t due = 0;
    Timer* timer = timers_.popDue(target, due);
    if (timer == nullptr) break;
    now_ = due;
    timer->fire();
  }
  // A handler that ran a modal dialog advanced the clock itself (a nested event loop): time
  // never goes back.
  now_ = std::max(now_, target);
}

}  // namespace tv
