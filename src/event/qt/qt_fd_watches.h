#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <unordered_map>

#include "event/scheduler.h"

namespace tv {

// The descriptors the GUI watches (one per serial port), in one epoll set behind a single socket
// notifier: each pass of Qt's event loop polls one descriptor however many tanks there are, and
// a byte on one port wakes only that port's watch. A descriptor epoll cannot take is watched
// with socket notifiers of its own.
class QtFdWatches {
 public:
  QtFdWatches();
  ~QtFdWatches();
  QtFdWatches(const QtFdWatches&) = delete;
  QtFdWatches& operator=(const QtFdWatches&) = delete;

  std::unique_ptr<FdWatch> watch(int fd, std::function<void()> onReadable,
                                 std::function<void()> onWritable);

 private:
  class Watch;
  void Dispatch();

  int epoll_ = -1;
  std::unique_ptr<QSocketNotifier> ready_;
  std::unordered_map<int, Watch*> watches_;  // by descriptor
};

}  // namespace tv
