#pragma once

#include <chrono>
#include <string>

#include "event/clock.h"

namespace tv {

// ISO 8601 in UTC with milliseconds: 2026-12-13T10:30:00.125Z.
std::string IsoTime(std::chrono::system_clock::time_point t);
// A calendar date-time as the sensor keeps it (no time zone): 2026-12-13T10:30:00.
std::string IsoDateTime(TDateTime t);

}  // namespace tv
