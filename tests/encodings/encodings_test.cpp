/*
 * Pins the byte-level rules of hart/encodings. Floats take four bytes, most significant first, and
 * one exact NaN pattern is kept as a marker. Words go low byte first and longs high byte first.
 * Dates are day, month and year since 1900, and packed ASCII uses six bits a character. Distances
 * in the unit codes 44, 45, 47 and 48 are split, converted and named. Each refusal is checked to
 * leave its output as it was.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "event/clock.h"
#include "hart/encodings.h"

namespace tv {
namespace {

using Bytes4 = std::array<std::uint8_t, 4>;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

TEST(Floats, AreSinglesMostSignificantByteFirst) {
  struct Case {
    Bytes4 bytes;
    float value;
  };
  // 0x41200000 is 10.0, and -10.0 differs from it only in the sign bit. denorm_min is the smallest
  // pattern, 00 00 00 01, and must survive both ways.
  for (const auto& c :
       {Case{{0x41, 0x20, 0x00, 0x00}, 10.0f}, Case{{0xC1, 0x20, 0x00, 0x00}, -10.0f},
        Case{{0x3F, 0x80, 0x00, 0x00}, 1.0f}, Case{{0x40, 0x49, 0x0F, 0xDB}, 3.14159274f},
        Case{{0x00, 0x00, 0x00, 0x01}, std::numeric_limits<float>::denorm_min()}}) {
    EXPECT_EQ(BytesToFloat(c.bytes), c.value);
    EXPECT_EQ(FloatToBytes(c.value), c.bytes) << c.value;
    EXPECT_FALSE(IsNaNMarker(c.bytes));
  }
}

TEST(Floats, NaNMarkerIsKnownByItsBytesAndKeepsThem) {
  // Only this exact pattern is the marker. A quiet NaN, the marker with its last bit set and the
  // marker with its sign set all read as ordinary NaNs.
  EXPECT_TRUE(IsNaNMarker(Bytes4{0x7F, 0xA0, 0x00, 0x00}));
  // Other not-a-number patterns are values, not the marker.
  for (const Bytes4& other : {Bytes4{0x7F, 0xC0, 0x00, 0x00}, Bytes4{0x7F, 0xA0, 0x00, 0x01},
                              Bytes4{0xFF, 0xA0, 0x00, 0x00}}) {
    EXPECT_FALSE(IsNaNMarker(other));
    EXPECT_TRUE(std::isnan(BytesToFloat(other)));
  }
  // The marker is a signalling NaN: a float that went through double would come back quiet.
  EXPECT_EQ(FloatToBytes(BytesToFloat(kNaNMarker)), kNaNMarker);
}

TEST(Integers, WordsLeastSignificantFirstAndLongsMostSignificantFirst) {
  EXPECT_THAT(WordLSBFirst(0x1234), ElementsAre(0x34, 0x12));
  // Only the low 16 bits are kept: 0x12345 gives 45 23, and -1 gives FF FF.
  EXPECT_THAT(WordLSBFirst(0x12345), ElementsAre(0x45, 0x23));
  EXPECT_THAT(WordLSBFirst(-1), ElementsAre(0xFF, 0xFF));

  // The bytes are read as a signed 32-bit value, high byte first. So 00 00 01 02 is 1×256+2 = 258,
  // FF FF FF FE is -2, and 80 00 00 00 is the lowest int32.
  EXPECT_EQ(ConvertBytesToInteger(Bytes4{0x00, 0x00, 0x01, 0x02}), 258);
  EXPECT_EQ(ConvertBytesToInteger(Bytes4{0x12, 0x34, 0x56, 0x78}), 0x12345678);
  EXPECT_EQ(ConvertBytesToInteger(Bytes4{0xFF, 0xFF, 0xFF, 0xFE}), -2);
  EXPECT_EQ(ConvertBytesToInteger(Bytes4{0x80, 0x00, 0x00, 0x00}),
            std::numeric_limits<std::int32_t>::min());
}

TEST(Dates, AreDayMonthAndYearSince1900) {
  struct Case {
    TDateTime date;
    std::array<std::uint8_t, 3> bytes;
  };
  // The year byte holds year minus 1900: 2021 is 121, and 1900 to 2155 fills 0 to 255.
  for (const auto& c : {Case{EncodeDateTime(2021, 3, 5, 18, 7, 9), {5, 3, 121}},
                        Case{EncodeDateTime(1900, 1, 1), {1, 1, 0}},
                        Case{EncodeDateTime(2155, 12, 31, 23, 59, 59), {31, 12, 255}}}) {
    std::array<std::uint8_t, 3> sent{};
    ASSERT_TRUE(DateToBytes(c.date, sent));
    EXPECT_EQ(sent, c.bytes);
    TDateTime read = -1;
    ASSERT_TRUE(BytesToDate(c.bytes, read));
    // The time of day is dropped, so the date read back is the floor of the encoded value.
    EXPECT_EQ(read, std::floor(c.date));
  }
}

TEST(Dates, OutsideTheYearByteOrNotACalendarDateAreRefused) {
  const std::array<std::uint8_t, 3> untouched{9, 9, 9};
  // A year byte cannot hold 1899 or 2156, and NaN and ±1e300 are no date; in each case the bytes
  // must stay 9, 9, 9.
  for (TDateTime date : {EncodeDateTime(1899, 12, 31, 12), EncodeDateTime(2156, 1, 1),
                         std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300}) {
    auto bytes = untouched;
    EXPECT_FALSE(DateToBytes(date, bytes)) << date;
    EXPECT_EQ(bytes, untouched);
  }
  // Day 0, month 13, 29 February of 2021 (not a leap year) and day 32 are refused, and `read`
  // keeps 123.
  for (const std::array<std::uint8_t, 3>& bytes :
       {std::array<std::uint8_t, 3>{0, 1, 121}, {1, 13, 121}, {29, 2, 121}, {32, 1, 0}}) {
    TDateTime read = 123;
    EXPECT_FALSE(BytesToDate(bytes, read));
    EXPECT_EQ(read, 123);
  }
}

TEST(PackedASCII, PacksFourUpperCaseCharactersIntoThreeBytes) {
  // The text is upper-cased and padded with spaces to the 8 characters that 6 bytes hold. A is
  // 000001, B is 000010 and a space is 100000, so the first four characters give 00000100 00101000
  // 00100000, which is 04 28 20.
  EXPECT_THAT(PackASCII("ab", 6), ElementsAre(0x04, 0x28, 0x20, 0x82, 0x08, 0x20));
  EXPECT_EQ(UnpackASCII(PackASCII("ab", 6)), "AB      ");
  // Nine characters go into room for eight, so the last one, 'b', is dropped.
  EXPECT_EQ(UnpackASCII(PackASCII("Tank-07/b", 6)), "TANK-07/");
  const auto message = PackASCII("level probe 3 [north] @ 12:30?", 24);
  EXPECT_EQ(message.size(), 24u);
  // 24 bytes hold 32 characters, so the 30-character text gains two spaces.
  EXPECT_EQ(UnpackASCII(message), "LEVEL PROBE 3 [NORTH] @ 12:30?  ");
}

TEST(PackedASCII, ReducesOtherCharactersToTheirLowSixBits) {
  // '~' (126) and 0xE4 keep only what six bits can hold; '`' (96) is no letter, so it is not
  // upper-cased and becomes a space.
  EXPECT_EQ(UnpackASCII(PackASCII("~\xE4`{", 3)), ">$ ;");
  // Only the low six bits are kept: '~' (0x7E) keeps 62 and reads back as '>', 0xE4 keeps 36 and
  // reads '$', and '{' keeps 59 and reads ';'. Three zero bytes are four zero values, and each
  // reads back as '@'.
  EXPECT_EQ(UnpackASCII(std::vector<std::uint8_t>{0x00, 0x00, 0x00}), "@@@@");
}

TEST(PackedASCII, SizesThatAreNoMultipleOfThreeStayInsideTheirBytes) {
  // Five characters in four bytes: the low bits of the last byte are padding, not the 'F'.
  const auto packed = PackASCII("ABCDEFG", 4);
  // 32 bits hold five characters (30 bits) plus two spare bits. 0x16 is E's 000101 followed by 10,
  // the start of a space, where 'F' would start with 00.
  EXPECT_THAT(packed, ElementsAre(0x04, 0x20, 0xC4, 0x16));
  EXPECT_EQ(UnpackASCII(packed), "ABCDE");
  // One byte holds one whole character.
  EXPECT_EQ(UnpackASCII(std::vector<std::uint8_t>{0x04}), "A");
  // A size of zero or below packs nothing.
  EXPECT_TRUE(PackASCII("ABC", 0).empty());
  EXPECT_TRUE(PackASCII("ABC", -3).empty());
  EXPECT_EQ(UnpackASCII({}), "");
}

struct SplitCase {
  int units;
  float x;
  float value;
  const char* valueUnit;
  float subValue;
  const char* subValueUnit;
};

void ExpectSplit(const SplitDistance& out, const SplitCase& c) {
  SCOPED_TRACE(::testing::Message() << "units " << c.units << ", x " << c.x);
  EXPECT_EQ(out.Value, c.value);
  // A negative value smaller than one unit must show its whole part as 0, not -0.
  EXPECT_FALSE(std::signbit(out.Value) && out.Value == 0) << "whole part shows as -0";
  EXPECT_EQ(out.Value_Unit, c.valueUnit);
  EXPECT_NEAR(out.SubValue, c.subValue, 2e-6f);
  EXPECT_EQ(out.SubValue_Unit, c.subValueUnit);
}

TEST(Split, PrimaryVariableKeepsInchesAndCentimetresWhole) {
  // 12.5 ft splits into 12 ft 6 in. A negative value makes both parts negative, so -1.25 ft gives
  // -1 ft -3 in. Inches and centimetres stay whole in their own unit, with no sub-unit.
  for (const auto& c : {SplitCase{44, 12.5f, 12, "Feet", 6, "Inches"},
                        SplitCase{44, -1.25f, -1, "Feet", -3, "Inches"},
                        SplitCase{44, -0.5f, 0, "Feet", -6, "Inches"},
                        SplitCase{45, 2.25f, 2, "Meters", 25, "Centimeters"},
                        SplitCase{47, 30.5f, 30.5f, "Inches", 0, ""},
                        SplitCase{48, 150.5f, 150.5f, "Centimeters", 0, ""}}) {
    // Stale values show that every field gets written.
    SplitDistance out{7, "old", 7, "old"};
    ASSERT_TRUE(Split_PV_Value(c.units, c.x, out));
    ExpectSplit(out, c);
  }
}

TEST(Split, LimitsShowInchesAsFeetAndCentimetresAsMetres) {
  // For limits, inches become feet and inches (30.5 in is 2 ft 6.5 in) and centimetres become
  // metres (150 cm is 1 m 50 cm).
  for (const auto& c :
       {SplitCase{44, -1.25f, -1, "Feet", -3, "Inches"},
        SplitCase{45, 3.5f, 3, "Meters", 50, "Centimeters"},
        SplitCase{47, 30.5f, 2, "Feet", 6.5f, "Inches"}, SplitCase{47, 24, 2, "Feet", 0, "Inches"},
        SplitCase{47, -30, -2, "Feet", -6, "Inches"},
        SplitCase{48, 150, 1, "Meters", 50, "Centimeters"},
        SplitCase{48, 300, 3, "Meters", 0, "Centimeters"}}) {
    SplitDistance out{7, "old", 7, "old"};
    ASSERT_TRUE(Split_Limit_Value(c.units, c.x, out));
    ExpectSplit(out, c);
  }
}

TEST(Split, UnknownUnitsAndNotANumberLeaveTheDisplayAlone) {
  const SplitDistance old{7, "old", 8, "older"};
  const float quietNaN = std::numeric_limits<float>::quiet_NaN();
  const float marker = BytesToFloat(kNaNMarker);
  // Codes outside the four distance units return false and leave the display as it was.
  for (int units : {0, 32, 46, 49, 250}) {
    SplitDistance out = old;
    EXPECT_FALSE(Split_PV_Value(units, 3.5f, out)) << units;
    EXPECT_FALSE(Split_Limit_Value(units, 3.5f, out)) << units;
    EXPECT_EQ(out.Value, old.Value);
    EXPECT_EQ(out.Value_Unit, old.Value_Unit);
  }
  for (int units : {44, 45, 47, 48}) {
    // A quiet NaN and the marker both count as no reading.
    for (float pv : {quietNaN, marker}) {
      SplitDistance out = old;
      EXPECT_FALSE(Split_PV_Value(units, pv, out)) << units;
      EXPECT_EQ(out.Value, old.Value);
      EXPECT_EQ(out.SubValue, old.SubValue);
      EXPECT_EQ(out.Value_Unit, old.Value_Unit);
      EXPECT_EQ(out.SubValue_Unit, old.SubValue_Unit);
    }
  }
}

TEST(Conversions, DistanceToInches) {
  // 2.5 ft is 30 in; 1 m and 100 cm are each 1/0.0254 in; unknown code 49 gives 0.
  EXPECT_EQ(Distance_To_Inches(44, 2.5f), 30.0f);
  EXPECT_FLOAT_EQ(Distance_To_Inches(45, 1), 39.370079f);
  EXPECT_EQ(Distance_To_Inches(47, 30.5f), 30.5f);
  EXPECT_FLOAT_EQ(Distance_To_Inches(48, 100), 39.370079f);
  EXPECT_EQ(Distance_To_Inches(49, 100), 0.0f);
}

TEST(Conversions, ConvertToFeetInPlace) {
  struct Case {
    int units;
    float x;
    float feet;
  };
  // 100 cm and 1 m are both 3.2808399 ft and 30 in is 2.5 ft; feet and the unknown code 32 stay as
  // they are.
  for (const auto& c : {Case{48, 100, 3.2808399f}, Case{45, 1, 3.2808399f}, Case{47, 30, 2.5f},
                        Case{47, 24, 2}, Case{44, 7, 7}, Case{32, 7, 7}}) {
    float value = c.x;
    Convert_To_Feet(value, c.units);
    EXPECT_FLOAT_EQ(value, c.feet) << c.units << " " << c.x;
  }
}

TEST(Conversions, RangeDialogRoundsTheTotalToASingleBeforeSplitting) {
  float feet = -1, inches = -1;
  // 1 m is 39.370079 in, which is 3 ft and 3.3700788 in.
  Metric_To_Feet_Inches(1, 0, feet, inches);
  EXPECT_EQ(feet, 3);
  EXPECT_NEAR(inches, 3.3700788f, 2e-6f);
  // 30.48 cm is 0.99999998 ft before rounding: one whole foot, not 0 ft 11.99 in.
  Metric_To_Feet_Inches(0, 30.48f, feet, inches);
  EXPECT_EQ(feet, 1);
  EXPECT_EQ(inches, 0);

  float metres = -1, centimetres = -1;
  // 10 ft is 3.048 m, which is 3 m and 4.8 cm.
  Feet_Inches_To_Metric(10, 0, metres, centimetres);
  EXPECT_EQ(metres, 3);
  EXPECT_NEAR(centimetres, 4.8f, 2e-5f);
  Feet_Inches_To_Metric(0, 39.3700787f, metres, centimetres);
  EXPECT_EQ(metres, 1);
  EXPECT_EQ(centimetres, 0);
  // -1 ft -3 in is -15 in, or -0.381 m. The whole metres truncate to 0, and the remainder, -38.1
  // cm, keeps the sign.
  Feet_Inches_To_Metric(-1, -3, metres, centimetres);
  EXPECT_EQ(metres, 0);
  EXPECT_NEAR(centimetres, -38.1f, 2e-5f);
}

TEST(Conversions, CombineDistance) {
  float d = -1;
  // 6 in is half a foot, so 3 ft 6 in is 3.5 ft, and 12 in carries to a whole foot; 25 cm adds a
  // quarter metre.
  EXPECT_TRUE(Combine_Distance(44, 3, 6, d));
  EXPECT_EQ(d, 3.5f);
  EXPECT_TRUE(Combine_Distance(44, 0, 12, d));
  EXPECT_EQ(d, 1.0f);
  EXPECT_TRUE(Combine_Distance(45, 1, 25, d));
  EXPECT_EQ(d, 1.25f);
  // Inches, centimetres and unknown codes have no pair to combine, so the call fails and `d` stays
  // -1.
  for (int units : {47, 48, 49}) {
    d = -1;
    EXPECT_FALSE(Combine_Distance(units, 3, 6, d)) << units;
    EXPECT_EQ(d, -1);
  }
}

TEST(Units, NamesShownWithDistances) {
  EXPECT_EQ(UnitName(44), "Feet");
  EXPECT_EQ(UnitName(45), "Meters");
  EXPECT_EQ(UnitName(47), "Inches");
  EXPECT_EQ(UnitName(48), "Centimeters");
  // Codes 46 and 49 have no distance name.
  EXPECT_EQ(UnitName(46), "");
  EXPECT_EQ(UnitName(49), "");
}

}  // namespace
}  // namespace tv
