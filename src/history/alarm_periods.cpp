/*
 * Keeps a tank's alarm periods. A raise opens a period, and a clear closes the newest open period
 * of that alarm. Each record trims periods that ended more than a day ago.
 */
#include "history/alarm_periods.h"

#include <algorithm>

namespace tv {
void AlarmPeriods::Record(const AlarmChange& change, std::uint32_t second) {
  if (change.Raised) {
    periods_.push_back({change.Alarm, second, 0});
  } else {
    // Searched newest first; a clear with no open period for that alarm changes nothing.
    for (auto it = periods_.rbegin(); it != periods_.rend(); ++it) {
      if (it->alarm == change.Alarm && it->to == 0) {
        // The max keeps a period from ending before it began if the clock steps back.
        it->to = std::max(second, it->from);
        break;
      }
    }
  }
  // The guard makes a second less than a day in cut at 0 instead of wrapping the unsigned
  // subtraction.
  DropOlderThan(second > kDaySeconds ? second - kDaySeconds : 0);
}

void AlarmPeriods::EndAllBut(const TankAlarms& active, std::uint32_t second) {
  for (AlarmPeriod& p : periods_) {
    if (p.to == 0 && !active.State(p.alarm).Active) p.to = std::max(second, p.from);
  }
}

std::vector<AlarmPeriod> AlarmPeriods::Within(std::uint32_t fromSecond,
                                              std::uint32_t toSecond) const {
  std::vector<AlarmPeriod> shown;
  for (const AlarmPeriod& p : periods_) {
    // An open period counts as running to toSecond.
    const std::uint32_t end = p.to == 0 ? toSecond : p.to;
    if (p.from > toSecond || end < fromSecond) continue;
    shown.push_back(p);
  }
  return shown;
}

// Periods over before the cut go; an active one stays however old.
void AlarmPeriods::DropOlderThan(std::uint32_t second) {
  std::erase_if(periods_, [second](const AlarmPeriod& p) { return p.to != 0 && p.to < second; });
}

}  // namespace tv
