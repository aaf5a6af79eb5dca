#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace tv {

class THART_Base;

// One reading of a tank as its panel shows it after a reply to command 1 (distance) or 2 (loop
// current and level): the latest of each, with the sensor's alarms and the last command status.
// A value is absent when the sensor sent none (no echo) or has not been asked yet.
struct Reading {
  int tankId = 0;
  // Numbered per tank by the outbox, without gaps, across restarts.
  std::int64_t sequence = 0;
  std::chrono::system_clock::time_point time;

  std::optional<float> distance;      // in the sensor's unit
  std::optional<float> distanceFeet;  // the same in feet
  int unitCode = 0;                   // HART unit code: 44 ft, 45 m, 47 in, 48 cm
  std::string unit;                   // "Feet", "Meters", "Inches", "Centimeters"
  std::string distanceText;           // the panel's label, empty for a unit it does not show
  std::optional<float> currentMa;
  std::optional<float> percent;

  bool lossOfEcho = false;
  bool noise = false;
  bool echoTimeOut = false;
  bool temperatureSensorFailed = false;
  bool currentFixed = false;
  bool currentSaturated = false;

  std::string status;  // the last command status, as the sensor's response decoded
  int responseCode = 0;
  int deviceStatus = 0;
};

// `distanceRead` and `currentRead`: commands 1 and 2 have been answered at least once.
Reading TakeReading(const THART_Base& hart, int tankId, std::chrono::system_clock::time_point time,
                    bool distanceRead, bool currentRead);

}  // namespace tv
