#pragma once

#include <QString>

namespace tv {

class THART_Base;

// The sensor's limits as the range check weighs the 4 mA and 20 mA distances, all in feet.
struct RangeLimits {
  bool rated = false;  // the ultrasonic sensor may go 1.2 times beyond its upper limit
  float LoLim = 0;
  float HiLim = 0;
  float MinSpan = 0;
  QString LowText;    // the lower limit as the warnings name it, e.g. "1 Foot 0 Inches"
  QString USL_Value;  // the upper limit's whole part, "0.###"
  QString USL_Unit;
};

inline constexpr int kRatedDeviceType = 57985;

RangeLimits Range_Limits(const THART_Base& AHART);

// The message texts of the range check; "\r" is a line break.
QString M4low(const RangeLimits& limits);
QString M20low(const RangeLimits& limits);
// `point` is "4mA" or "20mA".
QString Exceed_Text(const QString& point, const RangeLimits& limits);
QString Span_Text(const RangeLimits& limits);

}  // namespace tv
