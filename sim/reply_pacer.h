#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <utility>

#include "event/scheduler.h"
#include "sim/simulated_sensor.h"

namespace tv::sim {

// How a sensor's replies reach the line.
struct LineTiming {
  int baud = 1200;  // 0: no pacing, each piece goes out at once
  // From the end of the request to the first reply byte.
  int turnaroundMs = 20;
  // Requests too take their time on the line before the sensor sees them (a pseudo-terminal
  // carries them at once).
  bool pacedRequests = false;
};

// When byte k (from 0) of a piece has arrived, counted from the piece's first byte: 11 bits a
// byte (start, 8 data, parity, stop).
inline std::int64_t byteTimeMs(std::size_t k, int baud) {
  return baud <= 0 ? 0 : static_cast<std::int64_t>(k) * 11'000 / baud;
}

// Puts replies on the line byte by byte at the line's pace, on the scheduler's timers.
class ReplyPacer {
 public:
  using Deliver = std::function<void(std::span<const std::uint8_t> bytes)>;

  ReplyPacer(Scheduler& scheduler, Deliver deliver, LineTiming timing = {});
  // A line break in a reply; unassigned, its zero byte is delivered as data.
  std::function<void()> onLineBreak;
  ReplyPacer(const ReplyPacer&) = delete;
  ReplyPacer& operator=(const ReplyPacer&) = delete;

  void setTiming(LineTiming timing) { timing_ = timing; }
  const LineTiming& timing() const { return timing_; }
  // A reply the sensor made at `madeAtMs`; it goes out after any reply still on the line.
  void send(const Transmission& transmission, std::int64_t madeAtMs);
  void clear();
  bool idle() const { return queue_.empty(); }
  // When the last reply sent has gone out, or will have.
  std::int64_t lineFreeAtMs() const { return lineFreeAtMs_; }

 private:
  void arm();
  void onTimer();

  Scheduler& scheduler_;
  Deliver deliver_;
  LineTiming timing_;
  std::unique_ptr<Timer> timer_;
  struct Due {
    std::int64_t atMs;
    std::uint8_t byte;
    bool lineBreak;
  };
  std::deque<Due> queue_;
  std::int64_t lineFreeAtMs_ = 0;
};

}  // namespace tv::sim
