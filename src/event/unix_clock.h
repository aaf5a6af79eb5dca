#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tv {

class Scheduler;

// Calendar time as milliseconds since 1970-01-01 UTC: the time stamps of readings and frames.
// Tests derive it from virtual time.
using UnixClock = std::function<std::int64_t()>;

UnixClock SystemUnixClock();
// `startMs` plus the time the scheduler has moved on since this call.
UnixClock SchedulerUnixClock(const Scheduler& scheduler, std::int64_t startMs);

// Local time of day with milliseconds, "HH:MM:SS.mmm".
std::string LocalClockText(std::int64_t unixMs);

}  // namespace tv
