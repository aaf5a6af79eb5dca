#pragma once

#include <functional>
#include <memory>

#include "event/scheduler.h"

namespace tv {

// Keys the HART modem's carrier (RTS) around one transmission when the serial driver cannot do
// it itself: RTS goes up before the bytes are queued and comes down once the driver's output
// queue and the transmitter are empty plus one character time. It watches on a timer and never
// blocks the loop.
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

  // Raises RTS; a release still pending from the last transmission is cancelled.
  void beginTransmit();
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

  Line line_;
  int charTimeUs_;
  int charTimeMs_;
  std::unique_ptr<Timer> timer_;
  Phase phase_ = Phase::Idle;
  bool on_ = false;
};

}  // namespace tv
