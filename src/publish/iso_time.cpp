/*
 * Formats time points as ISO 8601 text. IsoTime splits a system-clock instant into whole UTC
 * seconds and milliseconds; IsoDateTime prints a TDateTime's decoded fields with no zone.
 */
#include "publish/iso_time.h"

#include <cstdio>
#include <ctime>

namespace tv {

std::string IsoTime(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
  // Floors toward minus infinity so that millis stays within 0..999: ms = -1 gives seconds = -1
  // and millis = 999, one millisecond before the epoch.
  const std::time_t seconds = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
  const int millis = static_cast<int>(ms - static_cast<long long>(seconds) * 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
  return text;
}

std::string IsoDateTime(TDateTime t) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  DecodeDate(t, y, mo, d);
  DecodeTime(t, h, mi, s);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", y, mo, d, h, mi, s);
  return text;
}

}  // namespace tv
