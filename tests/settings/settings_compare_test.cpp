/*
 * Checks CompareSnapshots, which pairs a file's settings with a sensor's by key and rates each row
 * Same, Differs, NotOffered or NotInFile. It also checks AllSame and the report CompareText builds
 * from the rows. The parameterised cases fix when two values count as the same, judged as the
 * sensor would store them.
 */
#include <gtest/gtest.h>

#include "settings/settings_compare.h"

namespace tv {
namespace {

// Builds a snapshot that holds only settings and leaves time, program, tank and identity at their
// defaults.
SettingsSnapshot With(std::vector<SettingEntry> settings) {
  SettingsSnapshot s;
  s.settings = std::move(settings);
  return s;
}

// Finds a row by key wherever the catalogue order put it, or returns null when no row has that
// key.
const CompareRow* Row(const std::vector<CompareRow>& rows, const std::string& key) {
  for (const CompareRow& r : rows) {
    if (r.key == key) return &r;
  }
  return nullptr;
}

struct Case {
  const char* name;
  SettingEntry file;
  SettingEntry sensor;
  Comparison expected;
};

class CompareOneSetting : public ::testing::TestWithParam<Case> {};

// The same as the sensor takes it: texts without their padding, damping in whole seconds (all
// below 2 s being "off"), "no alarm" by either code, floats to the digits a float keeps.
TEST_P(CompareOneSetting, AsTheSensorTakesIt) {
  // One setting on each side gives exactly one row, so AllSame must agree with that row alone.
  const auto rows = CompareSnapshots(With({GetParam().file}), With({GetParam().sensor}));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].state, GetParam().expected);
  EXPECT_EQ(AllSame(rows), GetParam().expected == Comparison::Same);
}

// 10.7 s and 10.0 s match because the fraction is dropped, not rounded to 11; 0.5 s and 1.0 s
// match because both are below 2 s; and the same number with a different unit differs.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareOneSetting,
    ::testing::Values(
        Case{"TagPadded", {"tag", Text("LT-1")}, {"tag", Text("LT-1    ")}, Comparison::Same},
        Case{"TagOther", {"tag", Text("LT-1")}, {"tag", Text("LT-2")}, Comparison::Differs},
        Case{"DampingFraction",
             {"damping", Real(10.7f, "s")},
             {"damping", Real(10.0f, "s")},
             Comparison::Same},
        Case{"DampingOffEitherWay",
             {"damping", Real(0.5f, "s")},
             {"damping", Real(1.0f, "s")},
             Comparison::Same},
        Case{"DampingOther",
             {"damping", Real(2.0f, "s")},
             {"damping", Real(5.0f, "s")},
             Comparison::Differs},
        Case{"NoAlarmCodes",
             {"loe_current", Whole(240)},
             {"loe_current", Whole(251)},
             Comparison::Same},
        Case{"LoeCurrentOther",
             {"loe_current", Whole(0)},
             {"loe_current", Whole(1)},
             Comparison::Differs},
        Case{"RangeLastDigit",
             {"range_20mA", Real(0.61f, "m")},
             {"range_20mA", Real(0.6100001f, "m")},
             Comparison::Same},
        Case{"RangeOtherUnit",
             {"range_20mA", Real(2.0f, "ft")},
             {"range_20mA", Real(2.0f, "m")},
             Comparison::Differs},
        Case{"SwitchOther",
             {"push_button", Flag(true)},
             {"push_button", Flag(false)},
             Comparison::Differs}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CompareSnapshots, SaysWhatOneSideLacksAndKeepsBothValues) {
  const auto rows =
      CompareSnapshots(With({{"pv_unit", Whole(44)}, {"antenna_extension", Whole(1)}}),
                       With({{"pv_unit", Whole(45)}, {"solid_liquid", Flag(true)}}));
  // The rows cover the keys of both sides: pv_unit is on both, antenna_extension only in the file
  // (NotOffered), and solid_liquid only on the sensor (NotInFile).
  ASSERT_EQ(rows.size(), 3u);
  // The catalogue's order, whatever the files' order.
  EXPECT_EQ(rows[0].key, "pv_unit");
  EXPECT_EQ(rows[0].state, Comparison::Differs);
  EXPECT_TRUE(*rows[0].file == Whole(44));
  EXPECT_TRUE(*rows[0].sensor == Whole(45));
  EXPECT_EQ(Row(rows, "antenna_extension")->state, Comparison::NotOffered);
  EXPECT_EQ(Row(rows, "solid_liquid")->state, Comparison::NotInFile);
  // The label passed in names the other side in the text, as in "sensor 45" and "not offered by
  // this sensor".
  const std::string text = CompareText(rows, "sensor");
  EXPECT_NE(text.find("pv_unit: differs, file 44, sensor 45\n"), std::string::npos) << text;
  EXPECT_NE(text.find("antenna_extension: not offered by this sensor, file 1\n"), std::string::npos)
      << text;
}

TEST(CompareSnapshots, ListsNothingWhenEverySettingIsTheSame) {
  const SettingsSnapshot a = With({{"pv_unit", Whole(44)}, {"tag", Text("LT-1")}});
  const auto rows = CompareSnapshots(a, a);
  EXPECT_TRUE(AllSame(rows));
  // When nothing differs, the text is only the count line, where 2 is the number of settings
  // compared.
  EXPECT_EQ(CompareText(rows, "sensor"), "0 settings differ, 2 the same\n");
}

}  // namespace
}  // namespace tv
