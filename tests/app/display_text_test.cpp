#include "tank/display_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tv {
namespace {

TEST(DisplayText, DistanceByUnitCode) {
  const SplitReading feet{10, "Feet", 4.5f, "Inches"};
  const SplitReading cm{123.25f, "Centimeters", 0, ""};
  EXPECT_EQ(DistanceText(false, 44, 10.375f, feet), "Distance to target: 10 Feet   4.5 Inches");
  EXPECT_EQ(DistanceText(false, 47, 40.0f, SplitReading{40.0f, "Inches", 0, ""}),
            "Distance to target: 40 Inches");
  // Metric distances are one number in the sensor's unit, to the millimetre.
  EXPECT_EQ(DistanceText(false, 45, 3.43911f, SplitReading{3, "Meters", 43.911f, "Centimeters"}),
            "Distance to target: 3.439 m");
  EXPECT_EQ(DistanceText(false, 48, 123.25f, cm), "Distance to target: 123.3 cm");
  // Another unit code leaves the label as it is; a missing echo is said whatever the unit.
  EXPECT_EQ(DistanceText(false, 32, 10.375f, feet), std::nullopt);
  EXPECT_EQ(DistanceText(true, 32, 10.375f, feet), "Distance to target: No Echo");
  EXPECT_EQ(DistanceText(true, 45, 3.4f, feet), "Distance to target: No Echo");
}

TEST(DisplayText, CurrentWithFixedMark) {
  EXPECT_EQ(CurrentText(false, 8.5f, true), "Current: 8.5 mA  FIXED");
  EXPECT_EQ(CurrentText(false, 12.826f, false), "Current: 12.83 mA");
  EXPECT_EQ(CurrentText(false, 4.0f, false), "Current: 4 mA");
  EXPECT_EQ(CurrentText(true, 0, false), "Current: No Echo");
  EXPECT_EQ(CurrentText(true, 0, true), "Current: No Echo  FIXED");
}

TEST(DisplayText, LevelLabelAndBar) {
  struct Case {
    float percent;
    const char* label;
    int bar;
  };
  // Beyond the range the gauge shows the same percent as the label (and marks it), never a full
  // or empty tank beside a label that says otherwise.
  for (const Case& c : {Case{49.5f, "Level: 50 %", 50}, Case{48.5f, "Level: 49 %", 48},
                        Case{71.2f, "Level: 71 %", 71}, Case{-3.0f, "Level: -3 %", -3},
                        Case{104.6f, "Level: 105 %", 105}, Case{246.2f, "Level: 246 %", 246},
                        Case{1e9f, "Level: 1000000000 %", 9999}}) {
    EXPECT_EQ(LevelText(false, c.percent), c.label) << c.percent;
    EXPECT_EQ(LevelBar(false, c.percent), c.bar) << c.percent;
  }
  EXPECT_EQ(LevelText(true, 50), "Level: No Echo");
  EXPECT_EQ(LevelBar(true, 50), 0);
  EXPECT_EQ(LevelBar(false, std::nanf("")), 0);
}

TEST(DisplayText, NearerRangeDistanceOnTop) {
  const SplitReading near{1, "Feet", 0, "Inches"};
  const SplitReading far{10, "Feet", 6, "Inches"};
  const TankLimitTexts usual = TankLimitsText(44, 1.0f, near, 10.5f, far);
  EXPECT_EQ(usual.top, "20mA Distance 1 Feet 0 Inches");
  EXPECT_EQ(usual.bottom, "4mA Distance 10 Feet 6 Inches");
  const TankLimitTexts reversed = TankLimitsText(44, 10.5f, far, 1.0f, near);
  EXPECT_EQ(reversed.top, "4mA Distance 1 Feet 0 Inches");
  EXPECT_EQ(reversed.bottom, "20mA Distance 10 Feet 6 Inches");
  // One unit, no sub-unit: the text ends with a blank.
  const TankLimitTexts inches = TankLimitsText(0, 24, SplitReading{24, "Inches", 0, ""}, 240,
                                               SplitReading{240, "Inches", 0, ""});
  EXPECT_EQ(inches.top, "20mA Distance 24 Inches ");
  // 3 ft 4 in and 3 ft 8 in share the whole foot: the nearer one is still on top.
  const TankLimitTexts sameFoot = TankLimitsText(44, 3.333f, SplitReading{3, "Feet", 4, "Inches"},
                                                 3.667f, SplitReading{3, "Feet", 8, "Inches"});
  EXPECT_EQ(sameFoot.top, "20mA Distance 3 Feet 4 Inches");
}

// A metric range is one number in the sensor's unit, as the sensor keeps it.
TEST(DisplayText, MetricRangeDistancesAreOneNumber) {
  const SplitReading metres{0, "Meters", 60.96f, "Centimeters"};
  const SplitReading far{6, "Meters", 9.6f, "Centimeters"};
  const TankLimitTexts m = TankLimitsText(45, 0.6096f, metres, 6.096f, far);
  EXPECT_EQ(m.top, "20mA Distance 0.61 m");
  EXPECT_EQ(m.bottom, "4mA Distance 6.096 m");
  const TankLimitTexts cm = TankLimitsText(48, 60.96f, metres, 609.6f, far);
  EXPECT_EQ(cm.top, "20mA Distance 61 cm");
  EXPECT_EQ(cm.bottom, "4mA Distance 609.6 cm");
}

TEST(DisplayText, ResponseStatus) {
  struct Case {
    const char* status;
    const char* outcome;
    const char* detail;
    bool visible;
  };
  for (const Case& c :
       {Case{"Success", "Successful", "", false},
        Case{"Warning, Update in Progress", "Warning", "Warning, Update in Progress", true},
        Case{"Error, In Write Protect Mode", "Error", "Error, In Write Protect Mode", true},
        Case{"", "Error", "", true}}) {
    const StatusTexts t = HARTStatusTexts(c.status);
    EXPECT_EQ(t.outcome, c.outcome) << c.status;
    EXPECT_EQ(t.detail, c.detail) << c.status;
    EXPECT_EQ(t.detailVisible, c.visible) << c.status;
  }
}

TEST(DisplayText, ReadingAge) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {2999, "Last reading 2 s ago"},
      {59999, "Last reading 59 s ago"},
      {125000, "Last reading 2 min 5 s ago"},
      {3600000 + 4 * 60000 + 59000, "Last reading 1 h 4 min ago"},
  };
  for (const auto& [ms, text] : cases)
    EXPECT_EQ(ReadingAgeText(ms), text) << ms;
}

}  // namespace
}  // namespace tv
