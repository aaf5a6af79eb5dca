#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <memory>
#include <unordered_map>

#include "event/scheduler.h"

namespace tv {

// The GUI's scheduler: the core's timers and descriptor watches on Qt's event loop.
class QtScheduler : public Scheduler {
 public:
  QtScheduler();
  ~QtScheduler() override;

  void arm(Timer& timer, int delayMs) override;
  void disarm(Timer& timer) override;
  std::unique_ptr<FdWatch> watchFd(int fd, std::function<void()> onReadable,
                                   std::function<void()> onWritable = {}) override;
  std::int64_t nowMs() const override { return clock_.elapsed(); }

 private:
  std::unordered_map<Timer*, std::unique_ptr<QTimer>> timers_;
  QElapsedTimer clock_;
};

}  // namespace tv
