/*
 * Converts between calendar dates and TDateTime, a count of days with the time of day as the
 * fraction. Dates go through std::chrono's civil calendar and shift by 25569 days; times are
 * seconds over 86400. SystemNow reads the local time through these, and SystemClock hands it out
 * as a Clock.
 */
#include "event/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace tv {
namespace {

using namespace std::chrono;

// 1899-12-30 is 25569 days before 1970-01-01.
constexpr double kUnixEpochDays = 25569.0;

}  // namespace

TDateTime SystemNow() {
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&secs, &local);
  // Whole seconds come through localtime_r, and the milliseconds are added as a fraction of the
  // 86,400,000 in a day; 500 ms adds about 0.0000058.
  const double ms =
      static_cast<double>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec) +
         ms / 86'400'000.0;
}

Clock SystemClock() {
  return &SystemNow;
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  // The range check runs first, then ok() rejects days the month lacks, such as a February 30.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  const year_month_day ymd{std::chrono::year{year},
                           std::chrono::month{static_cast<unsigned>(month)},
                           std::chrono::day{static_cast<unsigned>(day)}};
  if (!ymd.ok()) return false;
  // sys_days counts from 1970-01-01, so that date gives 0 and then 25569.
  out = static_cast<double>(sys_days{ymd}.time_since_epoch().count()) + kUnixEpochDays;
  return true;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second) {
  TDateTime d = 0;
  // When the date is invalid, d stays 0 and only the time fraction is returned.
  TryEncodeDate(year, month, day, d);
  return d + (hour * 3600 + minute * 60 + second) / 86400.0;
}

void DecodeDate(TDateTime t, int& year, int& month, int& day) {
  // floor sends a negative value into the day before instead of truncating toward zero.
  const auto days = static_cast<int>(std::floor(t - kUnixEpochDays));
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  year = static_cast<int>(ymd.year());
  month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  day = static_cast<int>(static_cast<unsigned>(ymd.day()));
}

void DecodeTime(TDateTime t, int& hour, int& minute, int& second) {
  const double frac = t - std::floor(t);
  auto total = static_cast<long>(std::llround(frac * 86400.0));
  // Rounding to the nearest second can reach 86400 within half a second of midnight, for example a
  // fraction of 0.999996 gives 86399.65, which rounds to 86400; the clamp keeps it at 23:59:59
  // instead of hour 24.
  if (total >= 86400) total = 86399;
  hour = static_cast<int>(total / 3600);
  minute = static_cast<int>((total / 60) % 60);
  second = static_cast<int>(total % 60);
}

}  // namespace tv
