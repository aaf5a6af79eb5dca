#pragma once

#include <string>

#include "tank/display_text.h"

namespace tv {

class THART_Base;

// The texts of the panel of another maker's device: what the universal commands report, each
// value with its unit by the HART unit table.

// "PV: 42.5 L/min (17)"; "PV: no value" without one.
std::string OtherMakersPVText(const THART_Base& h);
// "Percent of range: 42.5 %".
std::string PercentOfRangeText(const THART_Base& h);
// The range of command 15: "20 mA: 100 L/min (17)" on top, "4 mA: 0 L/min (17)" below.
TankLimitTexts OtherMakersRangeText(const THART_Base& h);
// The secondary, tertiary and fourth variables of the last command-3 reply, those sent:
// "SV 21.5 degC (32)   TV 2.85 bar (7)"; empty when none came.
std::string MoreVariablesText(const THART_Base& h);
// "Device status: " and the field-device status bits of the last reply in words.
std::string DeviceStatusText(const THART_Base& h);

}  // namespace tv
