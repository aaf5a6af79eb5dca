/*
 * Checks that TDateTime counts days from 30 December 1899 with the time of day as the fraction.
 * Dates outside the calendar must be refused without touching the output.
 */
#include <gtest/gtest.h>

#include "event/clock.h"

namespace tv {
namespace {

TEST(Clock, DaysCountFrom30December1899) {
  TDateTime d = -1;
  ASSERT_TRUE(TryEncodeDate(1899, 12, 30, d));
  EXPECT_EQ(d, 0.0);
  ASSERT_TRUE(TryEncodeDate(2021, 3, 5, d));
  EXPECT_EQ(d, 44260.0);
  int y = 0, m = 0, day = 0;
  // The fraction .75 is 18:00, and DecodeDate ignores it.
  DecodeDate(44260.75, y, m, day);
  EXPECT_EQ(std::tuple(y, m, day), std::tuple(2021, 3, 5));
  int h = 0, mi = 0, s = 0;
  DecodeTime(EncodeDateTime(2021, 3, 5, 18, 7, 9), h, mi, s);
  EXPECT_EQ(std::tuple(h, mi, s), std::tuple(18, 7, 9));
}

TEST(Clock, RejectsWhatIsNotACalendarDate) {
  TDateTime d = 123;
  for (auto [y, m, day] : {std::tuple{2021, 13, 1}, {2021, 0, 1}, {2021, 2, 29}, {2021, 4, 0}}) {
    EXPECT_FALSE(TryEncodeDate(y, m, day, d)) << y << "-" << m << "-" << day;
  }
  EXPECT_EQ(d, 123);
  // 2024 is a leap year, so the day refused for 2021 is accepted.
  EXPECT_TRUE(TryEncodeDate(2024, 2, 29, d));
}

}  // namespace
}  // namespace tv
