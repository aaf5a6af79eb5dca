/*
 * Derives the sensor's range limits in feet for the range check, and builds the message texts that
 * quote them. Range_Limits reads the limit unit, the lower and upper limits and the minimum span
 * from the session, and it widens the upper limit for the rated device type. It keeps the display
 * texts either in the sensor's metric unit or in feet, inches or the upper limit's own unit. The
 * message builders only join these texts, with "\r" between lines.
 */
#include "dialogs/range_limits.h"

#include "hart/distance_text.h"
#include "hart/encodings.h"
#include "hart/hart_base.h"
#include "widgets/latin1_text.h"
#include "widgets/number_text.h"

namespace tv {
namespace {

constexpr double kRatedFactor = 1.2;
constexpr double kInchesPerFoot = 12;
constexpr double kMetresPerFoot = 0.3048;

float InFeet(float value, int units) {
  // Convert_To_Feet works on the local copy, so the caller's value stays as it was.
  Convert_To_Feet(value, units);
  return value;
}

QString F1(double v) {
  return FormatDecimals(v, 1);
}

QString F3(double v) {
  return FormatDecimals(v, 3);
}

// A limit in the sensor's metric unit as one number, else as the imperial text gives it.
QString Metric_Or(double value, int units, const QString& imperial) {
  // When Metric_Distance_Text gives nothing, the imperial text passed in is used.
  const auto metric = Metric_Distance_Text(value, units);
  return metric ? QString::fromStdString(*metric) : imperial;
}

}  // namespace

RangeLimits Range_Limits(const THART_Base& AHART) {
  RangeLimits r;
  const int units = AHART.Get_SensorLimitUnits();
  r.rated = AHART.Get_DeviceType() == kRatedDeviceType;
  const float usl = AHART.Get_LimitUpper();
  // Example: an upper limit of 30 on the rated device type becomes 36; any other device keeps 30.
  const float high = r.rated ? static_cast<float>(usl * kRatedFactor) : usl;
  r.HiLim = InFeet(high, units);
  r.LoLim = InFeet(AHART.Get_LimitLower(), units);
  r.MinSpan = InFeet(AHART.Get_MinimumSpan(), units);
  const QString uslUnit = FromLatin1(AHART.Get_USL_Value_Unit());
  // The singular "Foot" is chosen when the lower limit in feet is at most 1.
  r.LowText = Metric_Or(AHART.Get_LimitLower(), units,
                        F1(AHART.Get_LSL_Value()) + (r.LoLim > 1 ? " Feet " : " Foot ") +
                            F1(AHART.Get_LSL_SubValue()) + " Inches");
  r.HighText = Metric_Or(usl, units, F3(AHART.Get_USL_Value()) + " " + uslUnit);
  // On unrated devices, high equals the upper limit.
  r.AbsoluteText = Metric_Or(high, units, F3(r.HiLim) + " " + uslUnit);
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
  if (!l.rated) return point + " distance exceeds the sensor limit of " + l.HighText;
  return point + " distance exceeds the sensor rating of " + l.HighText + "\r" +
         "   and the absolute limit of " + l.AbsoluteText;
}

QString Span_Text(const RangeLimits& l) {
  const double span = l.MinSpan;
  // Example: a minimum span of 0.5 ft is quoted as 6 inches, 0.5 feet and 0.1524 meters, before
  // three-decimal formatting.
  return "Error: the sensor's minimum span is:\r    " + F3(span * kInchesPerFoot) +
         " Inches or\r    " + F3(span) + " Feet or\r    " + F3(span * kMetresPerFoot) + " Meters";
}

QString Inverted_Text(const QString& at4, const QString& at20) {
  return "The 4 mA distance (" + at4 + ") is not beyond the 20 mA distance (" + at20 + ").\r" +
         "The output would be inverted: the loop current would rise as the level falls.\r\r" +
         "Write this inverted range?";
}

}  // namespace tv
