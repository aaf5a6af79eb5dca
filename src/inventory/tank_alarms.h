#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "event/wall_clock.h"
#include "inventory/inventory.h"

namespace tv {

struct TTank_Record;

enum class TankAlarm { HighLevel, LowLevel, HighPercent, LowPercent, MaximumHeight };
inline constexpr std::size_t kTankAlarmCount = 5;

// "high-level" and so on, as published and logged.
std::string_view AlarmName(TankAlarm alarm);
// "High level" and so on, as shown.
std::string_view AlarmTitle(TankAlarm alarm);
// Whether the alarm's limit is a percentage of the tank's height (otherwise a level).
bool IsPercentAlarm(TankAlarm alarm);

// A tank's alarm limits: levels in the tank's length unit, percentages of its height. An alarm
// that is off has no limit.
struct AlarmLimits {
  std::array<std::optional<double>, kTankAlarmCount> Limit;
  double Deadband = 0;  // in the tank's length unit
  double Height = 0;    // the tank's, which the percentages are of
};

// The limits a tank.dat row switches on (`Level_Alarm_On`: `Alarm_Max_Level`, `Alarm_Min_Level`;
// `Percent_Alarm_On`: `Alarm_Max_Percent`, `Alarm_Min_Percent`; `Height_Alarm_On`:
// `Alarm_Max_Height`). An `Alarm_Deadband` of 0 or less is half a percent of the height.
AlarmLimits AlarmLimitsFromRecord(const TTank_Record& tank);

// One alarm raised or cleared.
struct AlarmChange {
  TankAlarm Alarm;
  bool Raised = false;
  WallTime Time;
  double Value = 0;  // the level or percentage that crossed
  double Limit = 0;
};

struct ActiveAlarm {
  bool Active = false;
  WallTime RaisedAt;
  WallTime ClearedAt;  // the last clearing, the epoch before any
};

// The alarms of one tank. A high alarm rises at its limit and clears once the value has fallen
// a deadband below it (a low one the other way round), so a rippling surface does not make it
// chatter. A reading without a level changes nothing.
class TankAlarms {
 public:
  explicit TankAlarms(AlarmLimits limits) : limits_(limits) {}

  std::vector<AlarmChange> Update(const Inventory& inventory, WallTime now);
  const ActiveAlarm& State(TankAlarm alarm) const { return state_[Index(alarm)]; }
  const AlarmLimits& Limits() const { return limits_; }
  bool AnyActive() const;
  // The active alarms' names, in a fixed order.
  std::vector<std::string_view> ActiveNames() const;

 private:
  static std::size_t Index(TankAlarm alarm) { return static_cast<std::size_t>(alarm); }
  void Check(TankAlarm alarm, double value, double deadband, WallTime now,
             std::vector<AlarmChange>& changes);

  AlarmLimits limits_;
  std::array<ActiveAlarm, kTankAlarmCount> state_{};
};

}  // namespace tv
