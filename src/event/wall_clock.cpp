/*
 * Supplies calendar time either from the system clock or as a start time moved on by a scheduler's
 * monotonic milliseconds. The scheduler is held by reference, so it must outlive the returned
 * clock.
 */
#include "event/wall_clock.h"

#include "event/scheduler.h"

namespace tv {

WallClock SystemWallClock() {
  return [] { return std::chrono::system_clock::now(); };
}

WallClock SchedulerWallClock(const Scheduler& scheduler,
                             std::chrono::system_clock::time_point start) {
  const std::int64_t origin = scheduler.nowMs();
  return [&scheduler, start, origin] {
    return start + std::chrono::milliseconds(scheduler.nowMs() - origin);
  };
}

std::int64_t UnixMs(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

}  // namespace tv
