/*
 * Checks the settings file format. SettingsJson writes a snapshot as JSON with one member a line,
 * and ParseSettingsJson reads it back or throws SettingsFileError with a message that names the
 * fault. ReadSettingsFile loads a file from disk. The snapshot holds texts as Latin-1 bytes, the
 * file holds them as UTF-8, and each setting is checked against what the sensor accepts.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/settings_file.h"

namespace tv {
namespace {

// Holds one value of each kind: a whole number, a real with its unit, a whole number with a unit,
// a flag, and texts, the last with a quote and a backslash to escape; the tank name holds a
// Latin-1 byte.
SettingsSnapshot Sample() {
  SettingsSnapshot s;
  s.time = "2026-12-13T22:53:12.000Z";
  s.program = "tankvista 2.9.0";
  s.tank = "Tank \xC4 Nord";  // Latin-1
  s.identity = {{"device_type_code", Whole(0xE1B6)}, {"device_id", Text("000001")}};
  s.settings = {{"pv_unit", Whole(45)},
                {"range_20mA", Real(0.61f, "m")},
                {"damping", Real(10.7f, "s")},
                {"loe_time", Whole(2, "min")},
                {"blanking_20mA", Flag(true)},
                {"tag", Text("LT-101")},
                {"long_tag", Text("R\xE9servoir \"A\"\\1")}};
  return s;
}

TEST(SettingsFile, WritesAndReadsBackEveryKindOfValue) {
  const SettingsSnapshot s = Sample();
  const std::string json = SettingsJson(s);
  // The round trip must give back every setting in the same order, each equal in kind, value and
  // unit.
  const SettingsSnapshot back = ParseSettingsJson(json);
  EXPECT_EQ(back.time, s.time);
  EXPECT_EQ(back.program, s.program);
  EXPECT_EQ(back.tank, s.tank);
  ASSERT_EQ(back.settings.size(), s.settings.size());
  for (std::size_t i = 0; i < s.settings.size(); ++i) {
    EXPECT_EQ(back.settings[i].key, s.settings[i].key);
    EXPECT_TRUE(back.settings[i].value == s.settings[i].value) << s.settings[i].key;
  }
  ASSERT_EQ(back.identity.size(), 2u);
  EXPECT_TRUE(back.identity[0].value == Whole(0xE1B6));
}

// One member a line, in the snapshot's order, texts in UTF-8 and numbers with a point whatever
// the locale: two files of one sensor diff line by line.
TEST(SettingsFile, IsOneMemberALineInUtf8) {
  const std::string json = SettingsJson(Sample());
  // Top-level members are indented two spaces and settings four, each on its own line ending in a
  // comma; reals print with a point, 0.61 and 10.7 as given.
  EXPECT_NE(json.find("\n  \"format\": \"tankvista-settings/1\",\n"), std::string::npos) << json;
  EXPECT_NE(json.find("\n    \"range_20mA\": {\"value\": 0.61, \"unit\": \"m\"},\n"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\n    \"damping\": {\"value\": 10.7, \"unit\": \"s\"},\n"),
            std::string::npos);
  // The Latin-1 byte C4 is written as the UTF-8 pair C3 84, and the quote and backslash in
  // long_tag come out escaped.
  EXPECT_NE(json.find("\"tank\": \"Tank \xC3\x84 Nord\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"long_tag\": \"R\xC3\xA9servoir \\\"A\\\"\\\\1\""), std::string::npos)
      << json;
  EXPECT_LT(json.find("\"pv_unit\""), json.find("\"tag\""));
}

TEST(SettingsFile, TakesEscapesAndUnitsItDidNotWriteItself) {
  const SettingsSnapshot s = ParseSettingsJson(
      R"({"format":"tankvista-settings/1","time":"t","program":"p","tank":"\u00c4",)"
      R"("identity":{},"settings":{"tag":"A\/B","damping":{"unit":"s","value":2e0}}})");
  EXPECT_EQ(s.tank, "\xC4");
  ASSERT_EQ(s.settings.size(), 2u);
  EXPECT_TRUE(s.settings[0].value == Text("A/B"));
  EXPECT_TRUE(s.settings[1].value == Real(2.0f, "s"));
}

struct BadFile {
  const char* name;
  std::string text;
  const char* says;  // a part of the error's text
};

// Wraps a settings body in an otherwise acceptable file with one identity member, so each case
// fails on its own fault only; the format can be swapped too.
std::string File(const std::string& settings, const std::string& format = "tankvista-settings/1") {
  return R"({"format":")" + format + R"(","time":"t","program":"p","tank":"",)" +
         R"("identity":{"device_id":"000001"},"settings":{)" + settings + "}}";
}

class SettingsFileRefuses : public ::testing::TestWithParam<BadFile> {};

TEST_P(SettingsFileRefuses, WithAReasonThatNamesTheFault) {
  try {
    // An exception of any other type is not caught here and also fails the test.
    ParseSettingsJson(GetParam().text);
    FAIL() << "read without complaint";
  } catch (const SettingsFileError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileRefuses,
    ::testing::Values(
        BadFile{"Empty", "", "not JSON: line 1, column 1"},
        BadFile{"Truncated", File("\"pv_unit\": 44").substr(0, 60), "not JSON"},
        BadFile{"TrailingComma", File("\"pv_unit\": 44,"), "not JSON"},
        BadFile{"TextAfter", File("") + "x", "text after the end"},
        BadFile{"NotAnObject", "[1,2]", "not a JSON object"},
        BadFile{"NoFormat", R"({"time":"t"})", "no \"format\""},
        BadFile{"OtherFormat", File("", "tankvista-settings/2"), "this program reads"},
        BadFile{"UnknownSetting", File("\"colour\": 1"), "setting \"colour\" is not a setting"},
        BadFile{"Twice", File("\"pv_unit\": 44, \"pv_unit\": 45"), "given twice"},
        BadFile{"WrongKind", File("\"pv_unit\": \"feet\""), "must be a whole number"},
        BadFile{"Fraction", File("\"pv_unit\": 44.5"), "must be a whole number"},
        BadFile{"NotAUnitCode", File("\"pv_unit\": 46"), "must be 44 (ft)"},
        BadFile{"AddressTooHigh", File("\"polling_address\": 63"), "must be from 0 to 62"},
        BadFile{"TagTooLong", File("\"tag\": \"ABCDEFGHI\""), "at most 8 characters"},
        BadFile{"LowerCaseTag", File("\"tag\": \"lt-1\""), "outside the sensor's set"},
        BadFile{"BeyondLatin1", File("\"long_tag\": \"\xE2\x82\xAC\""), "beyond Latin-1"},
        BadFile{"NotUtf8", File("\"long_tag\": \"\xE9\""), "not UTF-8"},
        BadFile{"NoDate", File("\"date\": \"2026-02-30\""), "YYYY-MM-DD"},
        BadFile{"FlagAsNumber", File("\"push_button\": 1"), "true or false"},
        BadFile{"FloatTooLarge", File("\"range_20mA\": {\"value\": 1e39, \"unit\": \"m\"}"),
                "a float can hold"},
        BadFile{"ValueWithoutUnit", File("\"damping\": {\"value\": 2}"), "\"unit\""},
        BadFile{"UnknownIdentity",
                R"({"format":"tankvista-settings/1","time":"t","program":"p","tank":"",)"
                R"("identity":{"colour":"red"},"settings":{}})",
                "not part of a sensor's identity"},
        BadFile{"NoSettings",
                R"({"format":"tankvista-settings/1","time":"t","program":"p","tank":"",)"
                R"("identity":{}})",
                "\"settings\" is missing"},
        BadFile{"DeepNesting", std::string(200, '[') + std::string(200, ']'), "nested too deeply"},
        BadFile{"LoneSurrogate", File("\"tag\": \"\\udc00\""), "surrogate"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SettingsFile, ReadingAMissingFileSaysWhich) {
  try {
    // The error message must name the path it tried to open.
    ReadSettingsFile("no-such-settings-file.json");
    FAIL();
  } catch (const SettingsFileError& e) {
    EXPECT_NE(std::string(e.what()).find("no-such-settings-file.json"), std::string::npos);
  }
}

}  // namespace
}  // namespace tv
