#include "event/qt/qt_scheduler.h"

#include <algorithm>

namespace tv {

QtScheduler::QtScheduler() {
  clock_.start();
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&wake_, &QTimer::timeout, [this] { Run_Due(); });
}

QtScheduler::~QtScheduler() = default;

void QtScheduler::arm(Timer& timer, int delayMs) {
  timers_.arm(timer, nowMs() + delayMs);
  Wake_At_Earliest();
}

void QtScheduler::disarm(Timer& timer) {
  timers_.disarm(timer);
  Wake_At_Earliest();
}

std::optional<std::int64_t> QtScheduler::nextWakeMs() const {
  if (!wake_.isActive()) return std::nullopt;
  return wakeAtMs_;
}

// Re-set whenever the earliest due time moves, either way: a wake-up for a timer disarmed since
// would cost a pass of the event loop for nothing.
void QtScheduler::Wake_At_Earliest() {
  if (timers_.empty()) {
    wake_.stop();
    return;
  }
  const std::int64_t due = timers_.nextDue();
  if (wake_.isActive() && wakeAtMs_ == due) return;
  wakeAtMs_ = due;
  wake_.start(static_cast<int>(std::max<std::int64_t>(0, due - nowMs())));
}

// Only the timers due now; those they arm again wait for their own time.
void QtScheduler::Run_Due() {
  const std::int64_t now = nowMs();
  std::int64_t due = 0;
  while (Timer* timer = timers_.popDue(now, due))
    timer->fire();
  Wake_At_Earliest();
}

std::unique_ptr<FdWatch> QtScheduler::watchFd(int fd, std::function<void()> onReadable,
                                              std::function<void()> onWritable) {
  return fds_.watch(fd, std::move(onReadable), std::move(onWritable));
}

}  // namespace tv
