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
  QString LowText;       // the lower limit as the warnings name it: "1 Foot 0 Inches", "0.305 m"
  QString HighText;      // the upper limit: its whole feet ("30 Feet") or in meters ("9.144 m")
  QString AbsoluteText;  // 1.2 times the upper limit, in the same unit
};

inline constexpr int kRatedDeviceType = 57985;

RangeLimits Range_Limits(const THART_Base& AHART);

// The message texts of the range check; "\r" is a line break.
QString M4low(const RangeLimits& limits);
QString M20low(const RangeLimits& limits);
// `point` is "4mA" or "20mA".
QString Exceed_Text(const QString& point, const RangeLimits& limits);
QString Span_Text(const RangeLimits& limits);
// The 4 mA point at `at4` is not beyond the 20 mA point at `at20`: is the inverted output meant?
QString Inverted_Text(const QString& at4, const QString& at20);

}  // namespace tv
