/*
 * Makes calendar-time sources, from the system clock or derived from a scheduler's monotonic time,
 * and formats a time stamp as local time of day.
 */
#include "event/unix_clock.h"

#include <chrono>
#include <ctime>

#include "event/scheduler.h"

namespace tv {

UnixClock SystemUnixClock() {
  return [] {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  };
}

UnixClock SchedulerUnixClock(const Scheduler& scheduler, std::int64_t startMs) {
  const std::int64_t origin = scheduler.nowMs();
  // Holds the scheduler by reference, so it must outlive the clock. For example, start 1000,
  // origin 500 and scheduler at 800 give 1300.
  return [&scheduler, startMs, origin] { return startMs + scheduler.nowMs() - origin; };
}

std::string LocalClockText(std::int64_t unixMs) {
  // Floor division, so a time before 1970 still gives a time of day.
  std::int64_t seconds = unixMs / 1000;
  std::int64_t ms = unixMs % 1000;
  // For example, -1500 gives seconds -1 and ms -500, which becomes seconds -2 and ms 500.
  if (ms < 0) {
    ms += 1000;
    --seconds;
  }
  const auto t = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  std::string out(text);
  out += '.';
  out += static_cast<char>('0' + ms / 100);
  out += static_cast<char>('0' + ms / 10 % 10);
  out += static_cast<char>('0' + ms % 10);
  return out;
}

}  // namespace tv
