#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "inventory/tank_alarms.h"

namespace tv {

// One stretch of time a tank alarm was active: from the second it was raised to the second it
// was cleared; `to` 0 while it is still active.
struct AlarmPeriod {
  TankAlarm alarm = TankAlarm::HighLevel;
  std::uint32_t from = 0;  // Unix time in seconds (UTC)
  std::uint32_t to = 0;
  bool operator==(const AlarmPeriod&) const = default;
};

// A tank's alarm periods over the last day, oldest first, for the trend to draw beside the
// readings.
class AlarmPeriods {
 public:
  static constexpr std::int64_t kDaySeconds = 24 * 60 * 60;

  // An alarm raised or cleared at `second` (the history's clock, which the trend draws by).
  void Record(const AlarmChange& change, std::uint32_t second);
  // Alarms that stopped without being cleared (new limits, a new start) end at `second`.
  void EndAllBut(const TankAlarms& active, std::uint32_t second);
  // The periods that overlap [fromSecond, toSecond], whole.
  std::vector<AlarmPeriod> Within(std::uint32_t fromSecond, std::uint32_t toSecond) const;
  const std::deque<AlarmPeriod>& all() const { return periods_; }

 private:
  void DropOlderThan(std::uint32_t second);

  std::deque<AlarmPeriod> periods_;
};

}  // namespace tv
