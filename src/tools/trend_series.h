#pragma once

#include <QList>
#include <QPointF>
#include <cstdint>

namespace tv {

class ReadingHistory;

// The lines a trend draws for a span of a tank's history: x is the time in milliseconds since
// 1970 (UTC), y the distance in one unit (the newest sample's) or the loop current in mA. A line
// breaks where a value is missing (no echo, not read) or readings stop for longer than a gap.
struct TrendLines {
  QList<QList<QPointF>> distance;
  QList<QList<QPointF>> current;
  int unit = 0;  // HART unit code of the distances
  // The smallest and largest distance drawn; min > max when there is none.
  double distanceMin = 1;
  double distanceMax = 0;
};

TrendLines BuildTrendLines(const ReadingHistory& history, std::uint32_t fromSecond,
                           std::uint32_t toSecond, int gapSeconds);

// The seconds in [fromSecond, toSecond] that are whole multiples of `every` (round times for
// the time axis's ticks), earliest first.
QList<std::uint32_t> RoundTicks(std::uint32_t fromSecond, std::uint32_t toSecond,
                                std::uint32_t every);

// A distance in another of the four distance units; unchanged when either is not one of them.
float DistanceInUnit(float value, int fromUnit, int toUnit);

}  // namespace tv
