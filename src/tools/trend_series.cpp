/*
 * Turns a span of a tank's reading history into polylines for the trend chart. It splits them at
 * gaps and at missing values and converts each distance into the newest sample's unit. It also
 * computes round tick times for the time axis.
 */
#include "tools/trend_series.h"

#include <algorithm>
#include <cmath>

#include "hart/encodings.h"
#include "history/reading_history.h"

namespace tv {
namespace {

// Appends a point to the last line, or starts a new line after a break.
void Extend(QList<QList<QPointF>>& lines, bool& broken, const QPointF& p) {
  if (broken || lines.isEmpty()) lines.append(QList<QPointF>());
  lines.last().append(p);
  broken = false;
}

}  // namespace

float DistanceInUnit(float value, int fromUnit, int toUnit) {
  if (fromUnit == toUnit) return value;
  // Both units are scaled through inches; a zero factor marks a code with no conversion, and the
  // value then comes back unchanged.
  const float from = Distance_To_Inches(fromUnit, 1.0f);
  const float to = Distance_To_Inches(toUnit, 1.0f);
  if (from == 0 || to == 0) return value;
  return value * from / to;
}

TrendLines BuildTrendLines(const ReadingHistory& history, std::uint32_t fromSecond,
                           std::uint32_t toSecond, int gapSeconds) {
  TrendLines out;
  if (history.empty()) return out;
  out.unit = history.newest().unit;
  const auto [first, last] = history.Range(fromSecond, toSecond);
  bool distanceBroken = true;
  bool currentBroken = true;
  for (std::size_t i = first; i < last; ++i) {
    const TrendSample& s = history[i];
    // Both lines break when two neighbouring samples are more than gapSeconds apart, e.g. seconds
    // 100 and 106 with a gap of 5.
    if (i > first && s.second - history[i - 1].second > static_cast<std::uint32_t>(gapSeconds))
      distanceBroken = currentBroken = true;
    const double x = static_cast<double>(s.second) * 1000.0;
    if (std::isfinite(s.distance)) {
      const double y = DistanceInUnit(s.distance, s.unit, out.unit);
      Extend(out.distance, distanceBroken, QPointF(x, y));
      // The starting values 1 and 0 give min > max, meaning no distance has been taken yet, so the
      // first one sets both.
      const bool none = out.distanceMin > out.distanceMax;
      out.distanceMin = none ? y : std::min(out.distanceMin, y);
      out.distanceMax = none ? y : std::max(out.distanceMax, y);
    } else {
      distanceBroken = true;
    }
    if (std::isfinite(s.currentMa)) {
      Extend(out.current, currentBroken, QPointF(x, s.currentMa));
    } else {
      currentBroken = true;
    }
  }
  return out;
}

QList<std::uint32_t> RoundTicks(std::uint32_t fromSecond, std::uint32_t toSecond,
                                std::uint32_t every) {
  QList<std::uint32_t> ticks;
  if (every == 0) return ticks;
  // Starts at fromSecond rounded up to a multiple: 125 with every = 120 gives 240. The 64-bit
  // counter keeps the step past toSecond from wrapping.
  for (std::uint64_t t = (std::uint64_t{fromSecond} + every - 1) / every * every; t <= toSecond;
       t += every)
    ticks.append(static_cast<std::uint32_t>(t));
  return ticks;
}

}  // namespace tv
