#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "event/scheduler.h"
#include "sim/responder.h"

namespace tv::sim {

// Puts the burst messages of the devices on a line onto it, each when it is due: one that falls
// due while the line carries a request or a reply goes out once the line has been quiet for
// `quietMs`, so bursts come between transactions and a master that goes on talking keeps the
// line, as with a bursting device.
class BurstTimer {
 public:
  // When the last request or reply has crossed the line, or will have.
  using LineFreeAt = std::function<std::int64_t()>;
  using Send = std::function<void(const Transmission& burst, std::int64_t nowMs)>;

  BurstTimer(Scheduler& scheduler, Responder& line, LineFreeAt lineFreeAt, Send send);
  // The quiet before a burst: twice a primary master's gap of 8 character times.
  void setQuietMs(int quietMs) { quietMs_ = quietMs; }
  BurstTimer(const BurstTimer&) = delete;
  BurstTimer& operator=(const BurstTimer&) = delete;

 private:
  void arm(std::int64_t atMs);
  void onTimer();

  Scheduler& scheduler_;
  Responder& line_;
  LineFreeAt lineFreeAt_;
  int quietMs_ = 0;
  Send send_;
  std::unique_ptr<Timer> timer_;
};

}  // namespace tv::sim
