/*
 * Converts a loss-of-echo delay in minutes to the code the sensor reports: radar multiplies by 80,
 * while other models pass the minutes through. reportedLoopMode returns 0 while any fixed current
 * is set, and the stored loop-current mode otherwise.
 */
#include "sim/loop_and_alarm.h"

namespace tv::sim {

namespace {

constexpr int kRadarCountsPerMinute = 80;

}  // namespace

std::uint8_t loeTimeCode(const DeviceRecord& record, std::uint8_t minutes) {
  if (record.model != Model::Radar) return minutes;
  return static_cast<std::uint8_t>(minutes * kRadarCountsPerMinute);
}

std::uint8_t reportedLoopMode(const DeviceRecord& record) {
  if (record.fixedUntilReboot || record.fixedPermanent) return 0;
  return record.loopCurrentMode;
}

}  // namespace tv::sim
