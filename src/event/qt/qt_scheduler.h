#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>

#include "event/qt/qt_fd_watches.h"
#include "event/scheduler.h"
#include "event/timer_queue.h"

namespace tv {

// The GUI's scheduler: the core's timers and descriptor watches on Qt's event loop. Every core
// timer waits in one queue behind a single Qt timer, which runs out when the earliest of them is
// due: restarting a timer costs no Qt timer of its own and no allocation, and timers due
// together run in one wake-up. The descriptors share one epoll set
// (QtFdWatches).
class QtScheduler : public Scheduler {
 public:
  QtScheduler();
  ~QtScheduler() override;

  void arm(Timer& timer, int delayMs) override;
  void disarm(Timer& timer) override;
  std::unique_ptr<FdWatch> watchFd(int fd, std::function<void()> onReadable,
                                   std::function<void()> onWritable = {}) override;
  std::int64_t nowMs() const override { return clock_.elapsed(); }

  // When the event loop is next woken for a timer (on nowMs()'s clock); nothing with none armed.
  std::optional<std::int64_t> nextWakeMs() const;

 private:
  // The Qt timer runs out at the earliest due time, and not at all with no timer armed.
  void Wake_At_Earliest();
  void Run_Due();

  TimerQueue timers_;
  QtFdWatches fds_;
  QTimer wake_;
  std::int64_t wakeAtMs_ = 0;
  QElapsedTimer clock_;
};

}  // namespace tv
