/*
 * Tests ParseDecimal, which takes a dot or a comma as the decimal mark, with an optional sign and
 * surrounding spaces, and rejects grouping, exponents, words, inner spaces and bare signs or
 * marks. Also tests DecimalText, which writes a dot and drops trailing zeros.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "inventory/decimal_text.h"

namespace tv {
namespace {

TEST(DecimalText, EitherMarkIsTheDecimalMarkAndNothingElseIsANumber) {
  struct Case {
    const char* Text;
    std::optional<double> Value;
  };
  // "1,000.5" is rejected because two marks make neither one a decimal mark.
  for (const auto& c : {Case{"3.5", 3.5}, Case{"3,5", 3.5}, Case{" -2,25 ", -2.25}, Case{"+7", 7.0},
                        Case{".5", 0.5}, Case{"12.", 12.0}, Case{"1,000.5", {}}, Case{"1.2.3", {}},
                        Case{"", {}}, Case{"-", {}}, Case{",", {}}, Case{"1e3", {}},
                        Case{"nan", {}}, Case{"3 5", {}}, Case{"5-", {}}}) {
    EXPECT_EQ(ParseDecimal(c.Text), c.Value) << '"' << c.Text << '"';
  }
}

TEST(DecimalText, WrittenWithADotAndNoTrailingZeros) {
  EXPECT_EQ(DecimalText(3.5), "3.5");
  EXPECT_EQ(DecimalText(30), "30");
  EXPECT_EQ(DecimalText(0.1234567), "0.123457");
  // Rounded to the default six decimals, this is written "0" and not "-0".
  EXPECT_EQ(DecimalText(-0.0000001), "0");
  EXPECT_EQ(DecimalText(2.0 / 3, 2), "0.67");
  EXPECT_EQ(DecimalText(NAN), "");
}

}  // namespace
}  // namespace tv
