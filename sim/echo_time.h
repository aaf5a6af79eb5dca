#pragma once

#include "sim/device_record.h"

namespace tv::sim {

// In a 2-inch pipe the radar's echo comes later by this factor.
inline constexpr double kPipeFactor = 0.9363;

// The radar's echo time for a distance: three straight segments through the calibration
// points (17.5, 30, 126.75 and 219.51 inches), extended beyond the outer points, rounded to
// the nearest count (halves to even); in a pipe, divided by the pipe factor.
int echoTimeFromInches(const EchoCalibration& calibration, bool pipe, double inches);

// Sets the range echo times from the range distances.
void updateRangeEchoTimes(DeviceRecord& record);

}  // namespace tv::sim
