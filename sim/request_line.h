#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "event/scheduler.h"

namespace tv::sim {

// The master's direction of a paced line: what it writes reaches the sensor once every byte has
// crossed the line (11 bits a byte at the line's baud), one write after the other.
class RequestLine {
 public:
  using Arrive = std::function<void(std::span<const std::uint8_t> bytes, std::int64_t nowMs)>;

  RequestLine(Scheduler& scheduler, Arrive arrive, int baud = 1200);
  RequestLine(const RequestLine&) = delete;
  RequestLine& operator=(const RequestLine&) = delete;

  void setBaud(int baud) { baud_ = baud; }
  void send(std::span<const std::uint8_t> bytes);
  void clear();
  // When the last request written has crossed, or will have.
  std::int64_t freeAtMs() const { return freeAtMs_; }

 private:
  struct Pending {
    std::int64_t dueMs;
    std::vector<std::uint8_t> bytes;
  };
  void arm();
  void onTimer();

  Scheduler& scheduler_;
  Arrive arrive_;
  int baud_;
  std::unique_ptr<Timer> timer_;
  std::deque<Pending> crossing_;
  std::int64_t freeAtMs_ = 0;
};

}  // namespace tv::sim
