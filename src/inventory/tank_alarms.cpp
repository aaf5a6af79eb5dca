/*
 * Evaluates a tank's level and percent alarms with hysteresis. AlarmLimitsFromRecord sets a limit
 * only for alarms whose switch is on and derives the deadband. Update runs Check over every row of
 * kAlarms, using the level or the percent, and returns the alarms whose state flipped. Names,
 * titles and direction come from kAlarms, indexed by enum value.
 */
#include "inventory/tank_alarms.h"

#include "store/records.h"

namespace tv {
namespace {

struct AlarmRow {
  TankAlarm Alarm;
  const char* Name;
  const char* Title;
  bool High;
};

// Row indexes this table by the enum's value, so the rows follow the enum's order.
constexpr std::array<AlarmRow, kTankAlarmCount> kAlarms{{
    {TankAlarm::HighLevel, "high-level", "High level", true},
    {TankAlarm::LowLevel, "low-level", "Low level", false},
    {TankAlarm::HighPercent, "high-percent", "High percent", true},
    {TankAlarm::LowPercent, "low-percent", "Low percent", false},
    {TankAlarm::MaximumHeight, "maximum-height", "Maximum height", true},
}};

// The default deadband is 0.5 % of the height: 0.15 ft for a 30 ft tank.
constexpr double kDefaultDeadbandShare = 0.005;

const AlarmRow& Row(TankAlarm alarm) {
  return kAlarms[static_cast<std::size_t>(alarm)];
}

}  // namespace

std::string_view AlarmName(TankAlarm alarm) {
  return Row(alarm).Name;
}
std::string_view AlarmTitle(TankAlarm alarm) {
  return Row(alarm).Title;
}
bool IsPercentAlarm(TankAlarm alarm) {
  return alarm == TankAlarm::HighPercent || alarm == TankAlarm::LowPercent;
}

AlarmLimits AlarmLimitsFromRecord(const TTank_Record& tank) {
  AlarmLimits limits;
  auto set = [&](TankAlarm alarm, bool on, float limit) {
    // An alarm switched off keeps no limit, and Check then ignores it.
    if (on) limits.Limit[static_cast<std::size_t>(alarm)] = limit;
  };
  set(TankAlarm::HighLevel, tank.Level_Alarm_On, tank.Alarm_Max_Level);
  set(TankAlarm::LowLevel, tank.Level_Alarm_On, tank.Alarm_Min_Level);
  set(TankAlarm::HighPercent, tank.Percent_Alarm_On, tank.Alarm_Max_Percent);
  set(TankAlarm::LowPercent, tank.Percent_Alarm_On, tank.Alarm_Min_Percent);
  set(TankAlarm::MaximumHeight, tank.Height_Alarm_On, tank.Alarm_Max_Height);
  limits.Deadband =
      tank.Alarm_Deadband > 0 ? tank.Alarm_Deadband : tank.Height * kDefaultDeadbandShare;
  limits.Height = tank.Height;
  return limits;
}

void TankAlarms::Check(TankAlarm alarm, double value, double deadband, WallTime now,
                       std::vector<AlarmChange>& changes) {
  const auto& limit = limits_.Limit[Index(alarm)];
  if (!limit) return;
  ActiveAlarm& state = state_[Index(alarm)];
  const bool high = Row(alarm).High;
  // An alarm is raised at or beyond its limit and cleared only once the value is past the limit by
  // more than the deadband. With a high limit of 25 ft and a band of 0.15, it is raised at 25.0,
  // still active at 24.9, and cleared at 24.84.
  const bool beyond = high ? value >= *limit : value <= *limit;
  const bool back = high ? value < *limit - deadband : value > *limit + deadband;
  if (!state.Active && beyond) {
    state.Active = true;
    state.RaisedAt = now;
    changes.push_back({alarm, true, now, value, *limit});
  } else if (state.Active && back) {
    state.Active = false;
    state.ClearedAt = now;
    changes.push_back({alarm, false, now, value, *limit});
  }
}

std::vector<AlarmChange> TankAlarms::Update(const Inventory& inventory, WallTime now) {
  std::vector<AlarmChange> changes;
  // Without a level or a percent nothing is checked, so every alarm keeps its state.
  if (!inventory.Level || !inventory.Percent) return changes;
  const double level = inventory.Level->Value;
  // The deadband is converted to percentage points of the height: 0.15 / 30 × 100 = 0.5. A zero
  // height gives no band.
  const double percentBand = limits_.Height > 0 ? limits_.Deadband / limits_.Height * 100 : 0;
  for (const auto& row : kAlarms) {
    const bool percent = IsPercentAlarm(row.Alarm);
    Check(row.Alarm, percent ? *inventory.Percent : level, percent ? percentBand : limits_.Deadband,
          now, changes);
  }
  return changes;
}

bool TankAlarms::AnyActive() const {
  for (const auto& s : state_) {
    if (s.Active) return true;
  }
  return false;
}

// Names are listed in enum order.
std::vector<std::string_view> TankAlarms::ActiveNames() const {
  std::vector<std::string_view> names;
  for (const auto& row : kAlarms) {
    if (state_[Index(row.Alarm)].Active) names.push_back(row.Name);
  }
  return names;
}

}  // namespace tv
