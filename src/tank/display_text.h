#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tv {

class THART_Base;

// The texts of a tank panel's readings, as pure functions of what the session decoded.

// A distance as the readers split it: a whole unit and a sub-unit (feet and inches, metres and
// centimetres), or one unit (inches, centimetres) with an empty sub-unit.
struct SplitReading {
  float value = 0;
  std::string unit;
  float subValue = 0;
  std::string subUnit;
};

// The distance label; nothing when the unit code is not one of the four distance units (the
// label keeps its text). `distance` is the reading as one number: a metric one is shown so, in
// the sensor's unit ("3.439 m").
std::optional<std::string> DistanceText(bool nan, int unitCode, float distance,
                                        const SplitReading& pv);
std::string CurrentText(bool nan, float milliAmps, bool fixed);
std::string LevelText(bool nan, float percent);
// The gauge's percent: rounded halves to even, and beyond 0..100 as it is (the gauge marks it
// over or under range, as the level label shows it); 0 without a reading.
int LevelBar(bool nan, float percent);

// A text of the sensor (tag, descriptor, message, long tag) without the blanks, zero bytes and
// other control bytes around it, as the panel and the dialogs show it.
std::string SensorText(const std::string& bytes);

struct TankLimitTexts {
  std::string top;
  std::string bottom;
};
// The nearer of the two range distances goes on the top label. `urv` and `lrv` are the whole
// distances in `units`, so two points within the same foot or metre are still told apart, and a
// metric one is shown as one number.
TankLimitTexts TankLimitsText(int units, float urv, const SplitReading& urvSplit, float lrv,
                              const SplitReading& lrvSplit);

struct StatusTexts {
  std::string outcome;  // "Successful", "Warning" or "Error"
  std::string detail;   // the status text itself, shown for a warning or an error
  bool detailVisible = false;
};
StatusTexts HARTStatusTexts(const std::string& status);

// How old the readings shown are: "Last reading 12 s ago", "… 2 min 5 s ago", "… 3 h 4 min ago".
std::string ReadingAgeText(std::int64_t ageMs);

// The same, read from the session.
std::optional<std::string> DistanceText(const THART_Base& h);
std::string CurrentText(const THART_Base& h);
std::string LevelText(const THART_Base& h);
int LevelBar(const THART_Base& h);
TankLimitTexts TankLimitsText(const THART_Base& h);

}  // namespace tv
