#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "event/scheduler.h"

namespace tv {

// Keys the HART modem's carrier (RTS) around one transmission when the serial driver cannot do
// it itself: RTS goes up before the bytes are queued and comes down once the driver's output
// queue and the transmitter are empty plus one character time, and never before the bytes
// written could have left (one character time each, plus one, from the start of the write): a
// driver that reports an empty queue at once must not cut a request short. It watches on a
// timer and never blocks the loop.
class RtsKeyer {
 public:
  // The port's line operations.
  struct Line {
    std::function<void(bool on)> setRts;
    std::function<int()> outputQueued;       // bytes the driver has not sent yet
    std::function<bool()> transmitterEmpty;  // the shift register is idle (true if unknown)
  };

  RtsKeyer(Scheduler& scheduler, Line line, int charTimeUs);
  RtsKeyer(const RtsKeyer&) = delete;
  RtsKeyer& operator=(const RtsKeyer&) = delete;

  // Raises RTS for `bytes` about to be written; a release still pending from the last
  // transmission is cancelled.
  void beginTransmit(std::size_t bytes);
  // Every byte is with the driver: lower RTS once they are on the line.
  void endTransmit();
  // Lowers RTS at once (the port is closing).
  void drop();

  bool rtsOn() const { return on_; }

 private:
  enum class Phase { Idle, Draining, Trailing };

  void onTimer();
  int drainMs(int queued) const;
  void lower();

  Scheduler& scheduler_;
  Line line_;
  int charTimeUs_;
  int charTimeMs_;
  std::unique_ptr<Timer> timer_;
  Phase phase_ = Phase::Idle;
  bool on_ = false;
  std::int64_t holdUntilMs_ = 0;
};

}  // namespace tv
