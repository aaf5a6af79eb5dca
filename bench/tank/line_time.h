#pragma once

// What the benchmarks of a simulated 1200-baud line measure against: real time, and the time
// the line itself needs for the frames sent.

#include <chrono>
#include <cstddef>

#include "tank/tank_controller.h"

namespace tv::test {

constexpr double kCharS = 11.0 / 1200.0;
constexpr double kTurnaroundS = 0.030;  // tankvista-sim --baud-timing
constexpr int kGapChars = TankController::kInterTransactionChars;

using Clock = std::chrono::steady_clock;

inline double Since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// The line's time for `transactions` transactions of `characters` characters both ways in all:
// the characters at 11 bits, the sensor's turnaround and the primary master's gap after each.
inline double LineSeconds(std::size_t characters, int transactions) {
  return (static_cast<double>(characters) + kGapChars * transactions) * kCharS +
         kTurnaroundS * transactions;
}

}  // namespace tv::test
