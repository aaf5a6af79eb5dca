/*
 * Builds the panel texts for another maker's device from the session. Each value is paired with
 * HartUnitText of its unit code, and a NaN reading shows as "no value".
 */
#include "tank/other_makers_text.h"

#include "hart/field_device_status.h"
#include "hart/hart_base.h"
#include "hart/number_format.h"
#include "hart/unit_codes.h"

namespace tv {
namespace {

const std::string kNoValue = "no value";

std::string WithUnit(float value, int unit) {
  return FormatNumber(value) + " " + HartUnitText(unit);
}

}  // namespace

std::string OtherMakersPVText(const THART_Base& h) {
  return "PV: " + (h.is_PV_NaN() ? kNoValue : WithUnit(h.Get_PV(), h.Get_PV_units()));
}

std::string PercentOfRangeText(const THART_Base& h) {
  return "Percent of range: " +
         (h.is_PV_Percent_NaN() ? kNoValue : FormatNumber(h.Get_PV_Percent()) + " %");
}

TankLimitTexts OtherMakersRangeText(const THART_Base& h) {
  return {"20 mA: " + WithUnit(h.Get_URV(), h.Get_RangeUnits()),
          "4 mA: " + WithUnit(h.Get_LRV(), h.Get_RangeUnits())};
}

std::string MoreVariablesText(const THART_Base& h) {
  static constexpr const char* kNames[] = {"SV", "TV", "QV"};
  const auto& vars = h.Get_Dynamic_Variables();
  std::string text;
  // Index 0 is skipped, and names go by i - 1, so index 1 is "SV". Only present variables are
  // shown, separated by three blanks.
  for (std::size_t i = 1; i < vars.size(); ++i) {
    if (!vars[i].present) continue;
    if (!text.empty()) text += "   ";
    text += std::string(kNames[i - 1]) + " " +
            (vars[i].NaN ? kNoValue : WithUnit(vars[i].value, vars[i].unit));
  }
  return text;
}

std::string DeviceStatusText(const THART_Base& h) {
  return "Device status: " + FieldDeviceStatusText(h.Get_ResponseStatus());
}

}  // namespace tv
