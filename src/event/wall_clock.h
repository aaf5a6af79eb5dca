#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace tv {

class Scheduler;

// Where the core asks for the calendar time (UTC): the time stamps of readings and frames.
// Tests derive it from virtual time, so a day's rollover or a week's outbox age happens in
// microseconds.
using WallTime = std::chrono::system_clock::time_point;
using WallClock = std::function<WallTime()>;

WallClock SystemWallClock();
// `start` plus the time the scheduler has moved on since this call.
WallClock SchedulerWallClock(const Scheduler& scheduler,
                             std::chrono::system_clock::time_point start);

// Milliseconds since 1970-01-01 UTC.
std::int64_t UnixMs(std::chrono::system_clock::time_point t);

}  // namespace tv
