/*
 * These functions build Reading values from a HART session and derive parts of them. TakeReading
 * copies the session's values, keeping distance and current only when their command has been
 * answered and the value is not NaN, then grades the result with JudgeQuality. TakeContents
 * supplies the inventory's level, volume, mass and active alarm names. The other helpers name
 * qualities, join and split alarm lists, and give the distance in feet and as the panel's label.
 */
#include "publish/reading.h"

#include <algorithm>

#include "hart/encodings.h"
#include "hart/hart_base.h"
#include "tank/display_text.h"

namespace tv {
namespace {

// Device status: the sensor says it does not work as it should.
constexpr int kDeviceMalfunction = 0x80;

}  // namespace

std::string_view QualityName(Quality quality) {
  switch (quality) {
    case Quality::Good:
      return "good";
    case Quality::Stale:
      return "stale";
    case Quality::Bad:
      return "bad";
  }
  // Reached only for a value outside the enum.
  return "bad";
}

Reading TakeReading(const THART_Base& h, int tankId, WallTime time,
                    std::optional<WallTime> distanceTime, std::optional<WallTime> currentTime) {
  Reading r;
  r.tankId = tankId;
  r.time = time;
  r.unitCode = h.Get_PV_units();
  r.distanceTime = distanceTime;
  // An answered command 1 whose value is NaN leaves the distance absent while distanceTime is set,
  // which JudgeQuality reports as "no echo".
  if (distanceTime && !h.is_PV_NaN()) r.distance = h.Get_PV();
  r.currentTime = currentTime;
  if (currentTime && !h.is_PV_Current_NaN()) r.currentMa = h.Get_PV_Current();
  // Percent arrives in the same reply as the loop current, so it is gated on currentTime too.
  if (currentTime && !h.is_PV_Percent_NaN()) r.percent = h.Get_PV_Percent();
  r.lossOfEcho = h.Get_LOE_State();
  r.noise = h.Get_Noise_State();
  r.echoTimeOut = h.Get_EchoTimeOut_State();
  r.temperatureSensorFailed = h.Get_Temperature_Sensor_Failed_State();
  r.currentFixed = h.is_Current_Fixed_State();
  r.currentSaturated = h.Get_Current_Saturated();
  r.status = h.Get_StatusString();
  r.responseCode = h.Get_CommandStatus();
  r.deviceStatus = h.Get_ResponseStatus();
  JudgeQuality(r);
  return r;
}

ReadingContents TakeContents(const Inventory& contents, const TankInventory& tank) {
  // The tank's unit symbol is set first, so the unit is kept even when the value is absent; a
  // value that is present brings its own unit, which replaces it.
  auto take = [](const std::optional<UnitValue>& from, const InventoryUnit* tankUnit,
                 std::optional<float>& value, std::string& unit) {
    if (tankUnit != nullptr) unit = tankUnit->Symbol;
    if (!from) return;
    // The value is narrowed to float to match the distance it was worked out from.
    value = static_cast<float>(from->Value);
    unit = from->Unit;
  };
  const TankSetup& setup = tank.Setup();
  ReadingContents c;
  take(contents.Level, setup.LengthUnit, c.level, c.levelUnit);
  take(contents.Volume, setup.VolumeUnit, c.volume, c.volumeUnit);
  take(contents.Mass, setup.MassUnit, c.mass, c.massUnit);
  c.note = contents.Reason;
  const std::vector<std::string_view> active = tank.Alarms().ActiveNames();
  c.alarms.assign(active.begin(), active.end());
  return c;
}

std::string JoinAlarmNames(const std::vector<std::string>& names) {
  // The names are joined with single spaces, and an empty list gives an empty text;
  // SplitAlarmNames only gives the same list back for names without spaces.
  std::string joined;
  for (const std::string& name : names)
    joined += (joined.empty() ? "" : " ") + name;
  return joined;
}

std::vector<std::string> SplitAlarmNames(const std::string& joined) {
  std::vector<std::string> names;
  std::size_t from = 0;
  while (from < joined.size()) {
    // find gives npos after the last name, and min clamps that to the end. For "a  b", the pieces
    // are "a", an empty piece that is dropped, and then "b", so doubled, leading or trailing
    // spaces add no names.
    const std::size_t end = std::min(joined.find(' ', from), joined.size());
    if (end > from) names.push_back(joined.substr(from, end - from));
    from = end + 1;
  }
  return names;
}

void JudgeQuality(Reading& r) {
  // The reading starts bad, and the first matching check sets the reason. A device status of 0x80
  // together with a loss of echo therefore reads "device malfunction".
  r.quality = Quality::Bad;
  if ((r.deviceStatus & kDeviceMalfunction) != 0) {
    r.qualityReason = "device malfunction";
  } else if (HARTStatusTexts(r.status).outcome == "Error") {
    r.qualityReason = "the last command failed: " + r.status;
  } else if (r.distanceTime && !r.distance) {
    r.qualityReason = "no echo";
  } else if (r.lossOfEcho) {
    r.qualityReason = "loss of echo";
  } else {
    r.quality = Quality::Good;
    r.qualityReason.clear();
  }
}

std::optional<float> DistanceFeet(const Reading& r) {
  // For a unit with no name, both this and the panel label leave the distance out; Convert_To_Feet
  // changes the copy in place.
  if (!r.distance || UnitName(r.unitCode).empty()) return std::nullopt;
  float feet = *r.distance;
  Convert_To_Feet(feet, r.unitCode);
  return feet;
}

std::string DistanceLabel(const Reading& r) {
  if (!r.distanceTime) return {};
  SplitDistance split;
  // The split is only computed for a distance that is present. Otherwise the default split goes to
  // DistanceText with 0 and the flag for a missing value.
  if (r.distance) Split_PV_Value(r.unitCode, *r.distance, split);
  return DistanceText(!r.distance, r.unitCode, r.distance.value_or(0),
                      {split.Value, split.Value_Unit, split.SubValue, split.SubValue_Unit})
      .value_or(std::string());
}

}  // namespace tv
