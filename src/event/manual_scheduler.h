#pragma once

#include <cstdint>

#include "event/fd_watch_set.h"
#include "event/scheduler.h"
#include "event/timer_queue.h"

namespace tv {

// Virtual time for tests: nothing happens until advance() moves the clock, and then every timer
// runs at exactly its due time, in order. Watched descriptors are polled without waiting.
class ManualScheduler : public Scheduler {
 public:
  void arm(Timer& timer, int delayMs) override { timers_.arm(timer, now_ + delayMs); }
  void disarm(Timer& timer) override { timers_.disarm(timer); }
  std::unique_ptr<FdWatch> watchFd(int fd, std::function<void()> onReadable,
                                   std::function<void()> onWritable = {}) override;
  std::int64_t nowMs() const override { return now_; }

  // Moves virtual time forward by ms, running everything that falls due on the way. A timer's
  // handler may advance it again (a modal dialog's own loop): the clock then stays where that
  // left it when it is further on.
  void advance(std::int64_t ms);

 private:
  std::int64_t now_ = 0;
  TimerQueue timers_;
  FdWatchSet fds_;
};

}  // namespace tv
