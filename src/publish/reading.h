#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "event/wall_clock.h"
#include "inventory/tank_inventory.h"

namespace tv {

class THART_Base;

// How far a historian can trust a reading's values: read from a sensor that answers (good),
// carried from before the sensor stopped answering (stale), or read but not to be trusted (bad:
// no echo, a failed command, a device malfunction).
enum class Quality { Good, Stale, Bad };
std::string_view QualityName(Quality quality);

// A tank's contents worked out from a distance, each in the tank's unit ("ft", "gal", "lb"),
// float as the distance is. A value that cannot be worked out is absent and `note` says why.
struct ReadingContents {
  std::optional<float> level;
  std::string levelUnit;
  std::optional<float> volume;
  std::string volumeUnit;
  std::optional<float> mass;
  std::string massUnit;
  std::vector<std::string> alarms;  // the active ones, by name: "high-level"
  std::string note;
};

// One reading of a tank as its panel shows it after a reply to command 1 (distance) or 2 (loop
// current and level): the latest of each, with the sensor's alarms and the last command status.
// A value is absent when the sensor sent none (no echo) or has not been asked yet.
struct Reading {
  int tankId = 0;
  // The numbering the reading belongs to: a new stream begins whenever a new outbox does, and
  // its numbers start again at 1.
  std::string stream;
  // Numbered per tank within the stream, without gaps, across restarts.
  std::int64_t sequence = 0;
  // When the reply arrived (or, for a stale reading, when the unanswered request went out).
  WallTime time;

  std::optional<float> distance;  // in the sensor's unit
  int unitCode = 0;               // HART unit code: 44 ft, 45 m, 47 in, 48 cm
  // When the reply that carried the distance arrived; absent: not read since the watch began.
  std::optional<WallTime> distanceTime;
  std::optional<float> currentMa;
  std::optional<float> percent;
  // Loop current and level come in one reply.
  std::optional<WallTime> currentTime;

  bool lossOfEcho = false;
  bool noise = false;
  bool echoTimeOut = false;
  bool temperatureSensorFailed = false;
  bool currentFixed = false;
  bool currentSaturated = false;

  std::string status;  // the last command status, as the sensor's response decoded
  int responseCode = 0;
  int deviceStatus = 0;

  Quality quality = Quality::Good;
  std::string qualityReason;  // empty when good

  // The tank's contents from the distance; absent for a tank without a height.
  std::optional<ReadingContents> contents;
};

// The session's values now. `distanceTime` and `currentTime`: when commands 1 and 2 were last
// answered (absent: not since the watch began, and the value is left out). The quality is judged
// from what the sensor said.
Reading TakeReading(const THART_Base& hart, int tankId, WallTime time,
                    std::optional<WallTime> distanceTime, std::optional<WallTime> currentTime);

// The tank's contents and its active alarms, as a reading carries them; each unit is the
// tank's, also for a value that could not be worked out.
ReadingContents TakeContents(const Inventory& contents, const TankInventory& tank);

// The active tank alarms in one text, "high-level maximum-height" (CSV and outbox), and back.
std::string JoinAlarmNames(const std::vector<std::string>& names);
std::vector<std::string> SplitAlarmNames(const std::string& joined);

// Good, or bad with the first reason that applies: a device malfunction, a command that failed,
// no echo, a loss of echo.
void JudgeQuality(Reading& r);

// The distance in feet, and the panel's label for it ("Distance to target: 10 Feet   3.571
// Inches"); both absent (empty) for a unit the panel does not show or a distance not read.
std::optional<float> DistanceFeet(const Reading& r);
std::string DistanceLabel(const Reading& r);

}  // namespace tv
