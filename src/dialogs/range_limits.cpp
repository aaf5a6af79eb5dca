#include "dialogs/range_limits.h"

#include "dialogs/number_text.h"
#include "hart/encodings.h"
#include "hart/hart_base.h"
#include "widgets/latin1_text.h"

namespace tv {
namespace {

constexpr double kRatedFactor = 1.2;
constexpr double kInchesPerFoot = 12;
constexpr double kMetresPerFoot = 0.3048;

float InFeet(float value, int units) {
  Convert_To_Feet(value, units);
  return value;
}

QString F1(double v) {
  return FormatDecimals(v, 1);
}

QString F3(double v) {
  return FormatDecimals(v, 3);
}

}  // namespace

RangeLimits Range_Limits(const THART_Base& AHART) {
  RangeLimits r;
  const int units = AHART.Get_SensorLimitUnits();
  r.rated = AHART.Get_DeviceType() == kRatedDeviceType;
  const float usl = AHART.Get_LimitUpper();
  const float high = r.rated ? static_cast<float>(usl * kRatedFactor) : usl;
  r.HiLim = InFeet(high, units);
  r.LoLim = InFeet(AHART.Get_LimitLower(), units);
  r.MinSpan = InFeet(AHART.Get_MinimumSpan(), units);
  r.LowText = F1(AHART.Get_LSL_Value()) + (r.LoLim > 1 ? " Feet " : " Foot ") +
              F1(AHART.Get_LSL_SubValue()) + " Inches";
  r.USL_Value = F3(AHART.Get_USL_Value());
  r.USL_Unit = FromLatin1(AHART.Get_USL_Value_Unit());
  return r;
}

QString M4low(const RangeLimits& l) {
  return "The 4mA distance is below the Lower Sensor limit of \r" + l.LowText + ".\r\r" +
         "Targets closer than \r" + l.LowText + " will not be detected.\r" +
         "Continue programming 20mA distance?";
}

QString M20low(const RangeLimits& l) {
  return "The 20mA distance is below the Lower Sensor limit of \r" + l.LowText + ".\r\r" +
         "Targets closer than " + l.LowText + " will not be detected.\r" +
         "Continue programming 20mA distance?";
}

QString Exceed_Text(const QString& point, const RangeLimits& l) {
  if (!l.rated) return point + " distance exceed Sensor limit of " + l.USL_Value + " " + l.USL_Unit;
  return point + " distance exceed sensor rating of " + l.USL_Value + " " + l.USL_Unit + "\r" +
         "   and absolute limit of " + F3(l.HiLim) + " " + l.USL_Unit;
}

QString Span_Text(const RangeLimits& l) {
  const double span = l.MinSpan;
  return "Error the sensors minimum span is:\r    " + F3(span * kInchesPerFoot) +
         " Inches or\r    " + F3(span) + " Feet or\r    " + F3(span * kMetresPerFoot) + " Meters";
}

}  // namespace tv
