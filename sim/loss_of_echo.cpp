/*
 * Converts a loss-of-echo delay in minutes to the code the sensor reports: radar multiplies by 80,
 * so 3 minutes gives 240, and other models return the minutes unchanged.
 */
#include "sim/loss_of_echo.h"

namespace tv::sim {

namespace {

constexpr int kRadarCountsPerMinute = 80;

}  // namespace

std::uint8_t loeTimeCode(const DeviceRecord& record, std::uint8_t minutes) {
  if (record.model != Model::Radar) return minutes;
  return static_cast<std::uint8_t>(minutes * kRadarCountsPerMinute);
}

}  // namespace tv::sim
