#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "event/timer.h"

namespace tv {

// Interest in one file descriptor; destroying the watch ends it.
class FdWatch {
 public:
  virtual ~FdWatch() = default;
  // Ask for (or stop asking for) the writable callback, e.g. while output is pending.
  virtual void setWriteInterest(bool on) = 0;
  // Stop (or resume) asking for the readable callback: bytes wait in the descriptor meanwhile.
  // A hang-up or an error may still call it.
  virtual void setReadInterest(bool on) = 0;
};

// Timers and file-descriptor watches. The core never sleeps or reads the clock itself: it asks
// its scheduler, so tests can run it in virtual time.
class Scheduler : public TimerHost {
 public:
  std::unique_ptr<Timer> createTimer() { return std::make_unique<Timer>(*this); }

  virtual std::unique_ptr<FdWatch> watchFd(int fd, std::function<void()> onReadable,
                                           std::function<void()> onWritable = {}) = 0;

  // Monotonic milliseconds since some fixed start.
  virtual std::int64_t nowMs() const = 0;
};

}  // namespace tv
