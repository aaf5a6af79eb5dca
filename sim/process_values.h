#pragma once

#include <cstdint>
#include <optional>

#include "sim/device_record.h"

namespace tv::sim {

// The product level moving slowly up and down: the distance from the sensor to the surface
// goes from `farInches` (nearly empty) to `nearInches` (nearly full) and back once a period.
struct LevelMotion {
  double nearInches = 48.0;
  double farInches = 216.0;
  std::int64_t periodMs = 600'000;
  // Where in the period the sensor starts: a quarter in is half full and filling.
  std::int64_t phaseMs = 150'000;

  double distanceInches(std::int64_t elapsedMs) const;
};

// What the sensor measures and drives at one moment.
struct ProcessValues {
  double distanceInches = 0;
  float percentOfRange = 0;
  float loopCurrentMa = 0;
  float temperatureC = 0;
  bool echoLost = false;
  bool lossOfEchoAlarm = false;
  bool currentFixed = false;
  bool currentSaturated = false;
  bool pvOutOfLimits = false;
};

// `echoLostSinceMs`: when the echo was lost (time since power-up), if it is lost.
ProcessValues processValues(const DeviceRecord& record, const LevelMotion& motion,
                            std::int64_t elapsedMs, std::optional<std::int64_t> echoLostSinceMs);

// Loop current the alarm drives when the echo has been lost long enough.
float alarmCurrentMa(const DeviceRecord& record);

}  // namespace tv::sim
