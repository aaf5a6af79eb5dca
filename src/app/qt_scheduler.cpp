/*
 * Runs the core Scheduler's timers and descriptor watches on Qt's event loop. On its first arm,
 * each Timer gets one single-shot QTimer, kept in timers_ under the Timer's address and reused by
 * later arms until disarm. A descriptor watch is a pair of QSocketNotifiers that call back into
 * its handlers.
 */
#include "app/qt_scheduler.h"

#include <QSocketNotifier>

namespace tv {
namespace {

class QtFdWatch : public FdWatch {
 public:
  QtFdWatch(int fd, std::function<void()> onReadable, std::function<void()> onWritable)
      : onReadable_(std::move(onReadable)), onWritable_(std::move(onWritable)) {
    if (onReadable_) {
      read_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
      QObject::connect(read_.get(), &QSocketNotifier::activated, [this] {
        // The handler is copied before the call, so it stays alive even if the call destroys this
        // watch.
        auto cb = onReadable_;
        cb();
      });
    }
    if (onWritable_) {
      write_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
      // Write interest starts off until setWriteInterest turns it on; otherwise an almost always
      // writable descriptor would fire on every loop pass.
      write_->setEnabled(false);
      QObject::connect(write_.get(), &QSocketNotifier::activated, [this] {
        auto cb = onWritable_;
        cb();
      });
    }
  }
  void setWriteInterest(bool on) override {
    if (write_) write_->setEnabled(on);
  }

 private:
  std::function<void()> onReadable_;
  std::function<void()> onWritable_;
  std::unique_ptr<QSocketNotifier> read_;
  std::unique_ptr<QSocketNotifier> write_;
};

}  // namespace

QtScheduler::QtScheduler() {
  clock_.start();
}

QtScheduler::~QtScheduler() = default;

void QtScheduler::arm(Timer& timer, int delayMs) {
  auto& q = timers_[&timer];
  if (!q) {
    q = std::make_unique<QTimer>();
    q->setSingleShot(true);
    q->setTimerType(Qt::PreciseTimer);
    Timer* t = &timer;
    QObject::connect(q.get(), &QTimer::timeout, [t] { t->fire(); });
  }
  // start() on a running QTimer restarts it, so a second arm replaces the first delay.
  q->start(delayMs);
}

void QtScheduler::disarm(Timer& timer) {
  auto it = timers_.find(&timer);
  if (it == timers_.end()) return;
  // The QTimer may be the one whose timeout is running right now: stop it, delete it later.
  it->second->stop();
  it->second.release()->deleteLater();
  timers_.erase(it);
}

std::unique_ptr<FdWatch> QtScheduler::watchFd(int fd, std::function<void()> onReadable,
                                              std::function<void()> onWritable) {
  return std::make_unique<QtFdWatch>(fd, std::move(onReadable), std::move(onWritable));
}

}  // namespace tv
