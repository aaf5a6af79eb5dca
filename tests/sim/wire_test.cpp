/*
 * Checks the wire encoders. Text is packed 3 bytes to 4 characters, upper-cased, and padded with
 * spaces or cut to the given length. Floats are big-endian singles with one exact no-value
 * pattern, integers keep their stated byte orders, and dates are checked by day, month and year.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sim/wire.h"

namespace tv::sim::wire {
namespace {

TEST(SimWire, PacksTextAsUpperCasePaddedWithSpaces) {
  EXPECT_EQ(packAscii("ab", 8), (Bytes{0x04, 0x28, 0x20, 0x82, 0x08, 0x20}));
  EXPECT_EQ(unpackAscii(Bytes{0x04, 0x28, 0x20, 0x82, 0x08, 0x20}), "AB      ");
}

TEST(SimWire, PackedTextRoundTripsAndIsCutToLength) {
  const std::string text = "LEVEL 7 - TANK [A]";
  EXPECT_EQ(unpackAscii(packAscii(text, 16)), "LEVEL 7 - TANK [");
  // 32 characters pack into 24 bytes.
  EXPECT_EQ(packAscii(text, 32).size(), 24u);
  EXPECT_EQ(unpackAscii(packAscii(text, 32)), "LEVEL 7 - TANK [A]              ");
}

TEST(SimWire, FloatsAreSinglesMostSignificantByteFirst) {
  Bytes out;
  putFloat(out, 10.0f);
  EXPECT_EQ(out, (Bytes{0x41, 0x20, 0x00, 0x00}));
  EXPECT_EQ(getFloat(Bytes{0xC0, 0x48, 0x00, 0x00}, 0), -3.125f);
  Bytes none;
  putNoValue(none);
  EXPECT_EQ(none, (Bytes{0x7F, 0xA0, 0x00, 0x00}));
  EXPECT_TRUE(isNoValue(none, 0));
  EXPECT_FALSE(isNoValue(Bytes{0x7F, 0xC0, 0x00, 0x00}, 0));  // another NaN is a value
}

TEST(SimWire, IntegersKeepTheirByteOrders) {
  Bytes out;
  putU16Lsb(out, 0x1234);
  putU16Msb(out, 0x1234);
  putU24Msb(out, 0x2B9507);
  EXPECT_EQ(out, (Bytes{0x34, 0x12, 0x12, 0x34, 0x2B, 0x95, 0x07}));
  EXPECT_EQ(getU16Lsb(out, 0), 0x1234);
  EXPECT_EQ(getU24Msb(out, 4), 0x2B9507u);
}

TEST(SimWire, DatesAreCheckedAgainstTheCalendar) {
  struct Case {
    Date date;
    bool valid;
  };
  // Year 124 is a leap year and 123 is not; day 0, month 13 and day 31 of month 4 fail.
  const Case cases[] = {
      {{5, 3, 121}, true},  {{29, 2, 124}, true},  {{29, 2, 123}, false}, {{31, 4, 121}, false},
      {{0, 1, 121}, false}, {{1, 13, 121}, false}, {{29, 2, 100}, true}  // 2000 is a leap year
  };
  for (const auto& c : cases)
    EXPECT_EQ(isValidDate(c.date), c.valid) << int{c.date.day} << "." << int{c.date.month};
}

}  // namespace
}  // namespace tv::sim::wire
