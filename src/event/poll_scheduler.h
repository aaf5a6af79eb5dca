#pragma once

#include <cstdint>

#include "event/fd_watch_set.h"
#include "event/scheduler.h"
#include "event/timer_queue.h"

namespace tv {

// The real event loop of the command-line programs: poll(2) over the watched descriptors, with
// the timeout set by the next timer.
class PollScheduler : public Scheduler {
 public:
  void arm(Timer& timer, int delayMs) override { timers_.arm(timer, nowMs() + delayMs); }
  void disarm(Timer& timer) override { timers_.disarm(timer); }
  std::unique_ptr<FdWatch> watchFd(int fd, std::function<void()> onReadable,
                                   std::function<void()> onWritable = {}) override;
  std::int64_t nowMs() const override;

  // Runs until quit() is called.
  void run();
  // Runs for ms of real time, or until quit() is called.
  void runFor(std::int64_t ms);
  void quit() { quit_ = true; }

 private:
  void runOnce(std::int64_t deadline);

  TimerQueue timers_;
  FdWatchSet fds_;
  bool quit_ = false;
};

}  // namespace tv
