/*
 * Checks FormatNumber against one table, once as is and once under a comma-decimal locale, which
 * is skipped when that locale is unavailable.
 */
#include "hart/number_format.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/comma_locale.h"

namespace tv {
namespace {

struct NumberCase {
  double value;
  int decimals;
  const char* text;
};

// Rows show halves rounding away from zero (49.5 to 50, -2.5 to -3, -1.25 to -1.3), trailing zeros
// dropped, a tiny negative giving "0" not "-0", and no exponent for 1e20.
constexpr NumberCase kCases[] = {
    {30.0, 3, "30"},      {1.6, 3, "1.6"},        {12.3456, 3, "12.346"},
    {0.0005, 3, "0.001"}, {-0.0004, 3, "0"},      {-2.5, 0, "-3"},
    {12.826, 2, "12.83"}, {4.0, 2, "4"},          {1234567.125, 3, "1234567.125"},
    {49.5, 0, "50"},      {-1.25, 1, "-1.3"},     {1e20, 3, "100000000000000000000"},
    {INFINITY, 3, "INF"}, {-INFINITY, 3, "-INF"}, {NAN, 3, "NAN"},
};

void ExpectAllCases() {
  for (const NumberCase& c : kCases)
    EXPECT_EQ(FormatNumber(c.value, c.decimals), c.text) << c.value << " to " << c.decimals;
}

TEST(NumberFormat, AtMostTheDecimalsAskedNoTrailingZerosHalvesAwayFromZero) {
  ExpectAllCases();
}

// The GUI runs under the user's locale; a reading is "1.6" for a German user too.
TEST(NumberFormat, TheDecimalPointIsAPointUnderACommaLocale) {
  test::CommaLocale comma;
  if (!comma.ok()) GTEST_SKIP() << test::CommaLocale::kMissing;
  ExpectAllCases();
}

}  // namespace
}  // namespace tv
