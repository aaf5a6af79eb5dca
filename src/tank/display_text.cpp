/*
 * Turns the readings a session decoded into the tank panel's label texts: distance, current,
 * level, gauge percent, range limits, HART status and reading age. Each text has a pure overload
 * that takes plain values, and a THART_Base overload that reads the session's getters and forwards
 * to it. A reading flagged NaN shows as "No Echo". A metric distance comes from
 * Metric_Distance_Text as one number; otherwise the split whole and sub-unit values are printed.
 */
#include "tank/display_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "hart/distance_text.h"
#include "hart/encodings.h"
#include "hart/hart_base.h"
#include "hart/number_format.h"

namespace tv {
namespace {

// The one wording for a missing reading, shared by the distance, current and level labels.
const std::string kNoEcho = "No Echo";

SplitReading PVSplit(const THART_Base& h) {
  return {h.Get_PV_value(), h.Get_PV_value_Unit(), h.Get_PV_SubValue(), h.Get_PV_subValue_Unit()};
}

// Kept short of the int's range: a percent that far out is no level anyway.
constexpr float kMostPercent = 9999;

// When Metric_Distance_Text gives nothing, the text is the prefix, the value, its unit and a
// trailing blank, then the sub-value and sub-unit only if the sub-unit is not empty.
std::string LimitText(const std::string& prefix, int units, float distance, const SplitReading& r) {
  if (const auto metric = Metric_Distance_Text(distance, units)) return prefix + *metric;
  std::string text = prefix + FormatNumber(r.value) + " " + r.unit + " ";
  if (!r.subUnit.empty()) text += FormatNumber(r.subValue) + " " + r.subUnit;
  return text;
}

}  // namespace

std::optional<std::string> DistanceText(bool nan, int unitCode, float distance,
                                        const SplitReading& pv) {
  const std::string prefix = "Distance to target: ";
  if (nan) return prefix + kNoEcho;
  // Metric is tried first. Feet shows both parts with three blanks between them, and inches shows
  // only the whole value. Any other code returns nothing, so the caller keeps the label's old
  // text.
  if (const auto metric = Metric_Distance_Text(distance, unitCode)) return prefix + *metric;
  switch (unitCode) {
    case kUnitFeet:
      return prefix + FormatNumber(pv.value) + " " + pv.unit + "   " + FormatNumber(pv.subValue) +
             " " + pv.subUnit;
    case kUnitInches:
      return prefix + FormatNumber(pv.value) + " " + pv.unit;
    default:
      return std::nullopt;
  }
}

std::string CurrentText(bool nan, float milliAmps, bool fixed) {
  std::string text = nan ? "Current: " + kNoEcho : "Current: " + FormatNumber(milliAmps, 2) + " mA";
  if (fixed) text += "  FIXED";
  return text;
}

std::string LevelText(bool nan, float percent) {
  if (nan) return "Level: " + kNoEcho;
  return "Level: " + FormatNumber(percent, 0) + " %";
}

std::string SensorText(const std::string& bytes) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  const auto from = std::find_if_not(bytes.begin(), bytes.end(), blank);
  // The reverse search stops at `from`, so an all-blank text gives `to == from` and an empty
  // result. Bytes are compared unsigned, so Latin-1 bytes of 0x80 and above are kept.
  const auto to = std::find_if_not(bytes.rbegin(), std::make_reverse_iterator(from), blank).base();
  return std::string(from, to);
}

int LevelBar(bool nan, float percent) {
  if (nan || !std::isfinite(percent)) return 0;
  // Clamping to ±9999 first keeps the int conversion in range. Under the default rounding mode,
  // nearbyint sends 2.5 to 2 and 3.5 to 4.
  return static_cast<int>(std::nearbyint(std::clamp(percent, -kMostPercent, kMostPercent)));
}

TankLimitTexts TankLimitsText(int units, float urv, const SplitReading& urvSplit, float lrv,
                              const SplitReading& lrvSplit) {
  const std::string upper = LimitText("20mA Distance ", units, urv, urvSplit);
  const std::string lower = LimitText("4mA Distance ", units, lrv, lrvSplit);
  // The smaller distance goes on top. For example, urv 1.2 and lrv 5.0 put the 20mA text on top.
  // When the two are equal, the 4mA text is on top.
  if (urv < lrv) return {upper, lower};
  return {lower, upper};
}

StatusTexts HARTStatusTexts(const std::string& status) {
  // "Success" is tested before "Warning", so a status that holds both counts as successful and its
  // detail stays hidden.
  if (status.find("Success") != std::string::npos) return {"Successful", "", false};
  if (status.find("Warning") != std::string::npos) return {"Warning", status, true};
  return {"Error", status, true};
}

std::optional<std::string> DistanceText(const THART_Base& h) {
  return DistanceText(h.is_PV_NaN(), h.Get_PV_units(), h.Get_PV(), PVSplit(h));
}

std::string CurrentText(const THART_Base& h) {
  return CurrentText(h.is_PV_Current_NaN(), h.Get_PV_Current(), h.is_Current_Fixed_State());
}

std::string LevelText(const THART_Base& h) {
  return LevelText(h.is_PV_Percent_NaN(), h.Get_PV_Percent());
}

int LevelBar(const THART_Base& h) {
  return LevelBar(h.is_PV_Percent_NaN(), h.Get_PV_Percent());
}

TankLimitTexts TankLimitsText(const THART_Base& h) {
  return TankLimitsText(
      h.Get_RangeUnits(), h.Get_URV(),
      {h.Get_URV_Value(), h.Get_URV_Value_Unit(), h.Get_URV_SubValue(), h.Get_URV_SubValue_Unit()},
      h.Get_LRV(),
      {h.Get_LRV_Value(), h.Get_LRV_Value_Unit(), h.Get_LRV_SubValue(), h.Get_LRV_SubValue_Unit()});
}

std::string ReadingAgeText(std::int64_t ageMs) {
  // Integer division truncates. 125400 ms gives 125 s, shown as "2 min 5 s". 11040000 ms gives
  // 11040 s, shown as "3 h 4 min", with the seconds dropped.
  const std::int64_t s = ageMs / 1000;
  std::string age;
  if (s < 60) {
    age = std::to_string(s) + " s";
  } else if (s < 3600) {
    age = std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
  } else {
    age = std::to_string(s / 3600) + " h " + std::to_string(s % 3600 / 60) + " min";
  }
  return "Last reading " + age + " ago";
}

}  // namespace tv
