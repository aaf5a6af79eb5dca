/*
 * Pins down how a Reading becomes text: the JSON payload, the CSV row and its header, a distance's
 * unit name, feet and panel label, the quality verdict, the resent marker, the retained alarm
 * message and the cleaning of sensor strings. Each test starts from SomeReading at the fixed
 * instant given by At and changes only the fields under test. It then compares exact strings or
 * searches for a fragment, so key order, spelling and number format are all checked. The
 * comma-locale test skips itself when that locale cannot be set.
 */
#include <gtest/gtest.h>

#include "hart/encodings.h"
#include "publish/reading_format.h"
#include "publish_test_support.h"
#include "store/records.h"
#include "support/comma_locale.h"
#include "tank/display_text.h"

namespace tv {
namespace {

using test::At;
using test::SomeReading;

// Every optional field is set so the expected string covers each key. At(125) gives a time ending
// in .125Z, and the distance time is one second earlier. Device status 0x40 is written as decimal
// 64. 12.25 feet is shown as 12 Feet 3 Inches, because 0.25 ft is 3 inches.
TEST(ReadingFormat, JsonCarriesEveryFieldInItsPlace) {
  Reading r = SomeReading(2, At(125));
  r.sequence = 41;
  r.lossOfEcho = true;
  r.responseCode = 8;
  r.deviceStatus = 0x40;
  r.status = "Warning, Update in Progress";
  r.quality = Quality::Bad;
  r.qualityReason = "loss of echo";
  EXPECT_EQ(ReadingJson(r),
            "{\"tank\":2,\"stream\":\"0123456789abcdef\",\"seq\":41,"
            "\"time\":\"2026-12-13T10:30:00.125Z\",\"quality\":\"bad\","
            "\"quality_reason\":\"loss of echo\","
            "\"distance\":{\"feet\":12.25,\"value\":12.25,\"unit\":\"Feet\",\"unit_code\":44,"
            "\"text\":\"Distance to target: 12 Feet   3 Inches\"},"
            "\"distance_time\":\"2026-12-13T10:29:59.125Z\","
            "\"current_ma\":12.5,\"percent\":48.5,\"current_time\":\"2026-12-13T10:30:00.125Z\","
            "\"alarms\":{\"loss_of_echo\":true,\"noise\":false,\"echo_timeout\":false,"
            "\"temperature_sensor_failed\":false,\"current_fixed\":false,"
            "\"current_saturated\":false},"
            "\"status\":{\"text\":\"Warning, Update in Progress\",\"response_code\":8,"
            "\"device_status\":64}}");
}

// A good reading names no reason.
TEST(ReadingFormat, AGoodReadingSaysSoWithoutAReason) {
  // Searching for quality followed directly by distance also fixes the key order when no reason is
  // written.
  const std::string json = ReadingJson(SomeReading(0, At()));
  EXPECT_NE(json.find("\"quality\":\"good\",\"distance\":"), std::string::npos) << json;
  EXPECT_EQ(json.find("quality_reason"), std::string::npos) << json;
}

// Not read since the watch began: value, time and text absent. Read, but no echo: the value
// absent, its time there, the panel's "No Echo".
TEST(ReadingFormat, WhatTheSensorDidNotSendIsNullOrEmpty) {
  Reading r = SomeReading(0, At());
  // Clearing both the value and its time is the not-read-yet case; the value alone is cleared
  // again further down.
  r.distance.reset();
  r.distanceTime.reset();
  r.currentMa.reset();
  r.percent.reset();
  r.currentTime.reset();
  std::string json = ReadingJson(r);
  EXPECT_NE(json.find("\"feet\":null,\"value\":null,\"unit\":\"Feet\",\"unit_code\":44,"
                      "\"text\":\"\"},\"distance_time\":null"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"current_ma\":null,\"percent\":null,\"current_time\":null"),
            std::string::npos)
      << json;
  const std::string row = ReadingCsvRow(r);
  // After the time, tank 0 and sequence 0 come two empty fields where the feet and the stored
  // value of the missing distance would go.
  EXPECT_EQ(row.substr(0, 32), "2026-12-13T10:30:00.000Z,0,0,,,F") << row;
  // Values that were not reported stay empty fields rather than zeros, and the status, stream and
  // good quality still follow in place.
  EXPECT_NE(row.find("Feet,,,,0,0,0,0,0,0,Success,0,0,0123456789abcdef,,,good,"), std::string::npos)
      << row;

  // Restoring only the time gives read-but-no-echo: the label switches to No Echo and
  // distance_time shows At(-500), 10:29:59.500Z.
  r.distanceTime = At(-500);
  json = ReadingJson(r);
  EXPECT_NE(json.find("\"text\":\"Distance to target: No Echo\"},"
                      "\"distance_time\":\"2026-12-13T10:29:59.500Z\""),
            std::string::npos)
      << json;
}

// One row per unit code: the stored distance, the expected feet (nullopt where none is derived),
// the unit name and the label.
struct LabelCase {
  int unitCode;
  std::optional<float> distance;
  std::optional<float> feet;
  const char* unit;
  const char* label;
};

// The unit's name, the distance in feet and the panel's label all follow from the unit code
// and the value stored.
TEST(ReadingFormat, TheDistancesUnitFeetAndLabelFollowFromItsUnitCode) {
  // The expected feet work out as follows: 2.5 m / 0.3048 = 8.2021 ft, 30 in / 12 = 2.5 ft, 150 cm
  // = 4.92126 ft, and 10.5 ft is labelled 10 Feet 6 Inches. Code 32 yields no name, no label and
  // no feet. A missing distance keeps its unit but gives No Echo and no feet.
  const LabelCase cases[] = {
      {44, 10.5f, 10.5f, "Feet", "Distance to target: 10 Feet   6 Inches"},
      {45, 2.5f, 8.2021f, "Meters", "Distance to target: 2.5 m"},
      {47, 30.0f, 2.5f, "Inches", "Distance to target: 30 Inches"},
      {48, 150.0f, 4.92126f, "Centimeters", "Distance to target: 150 cm"},
      {32, 7.0f, std::nullopt, "", ""},
      {44, std::nullopt, std::nullopt, "Feet", "Distance to target: No Echo"},
  };
  for (const LabelCase& c : cases) {
    Reading r = SomeReading(0, At());
    r.unitCode = c.unitCode;
    r.distance = c.distance;
    EXPECT_EQ(UnitName(r.unitCode), c.unit) << c.unitCode;
    EXPECT_EQ(DistanceLabel(r), c.label) << c.unitCode;
    const auto feet = DistanceFeet(r);
    // ASSERT stops the test before *feet would be read from an empty optional.
    ASSERT_EQ(feet.has_value(), c.feet.has_value()) << c.unitCode;
    if (feet) {
      // The 1e-4 tolerance absorbs float rounding in the unit conversions.
      EXPECT_NEAR(*feet, *c.feet, 1e-4) << c.unitCode;
    }
  }
}

struct QualityCase {
  const char* name;
  void (*change)(Reading& r);
  Quality quality;
  const char* reason;
};

// The first reason that applies, in the order a historian would want to know it.
TEST(ReadingFormat, QualityIsJudgedFromWhatTheSensorSaid) {
  // The order is shown by overlaps. The malfunction case also sets lossOfEcho but reports device
  // malfunction, and no echo outranks loss of echo. A Warning status stays good, while an Error
  // status is bad and quotes its text.
  const QualityCase cases[] = {
      {"all well", [](Reading&) {}, Quality::Good, ""},
      {"a warning", [](Reading& r) { r.status = "Warning - Update Failure"; }, Quality::Good, ""},
      {"malfunction",
       [](Reading& r) {
         r.deviceStatus = 0x80;
         r.lossOfEcho = true;
       },
       Quality::Bad, "device malfunction"},
      {"failed command", [](Reading& r) { r.status = "Error - Invalid Selection"; }, Quality::Bad,
       "the last command failed: Error - Invalid Selection"},
      {"no echo",
       [](Reading& r) {
         // Here the distance time is kept, so this is a read without an echo, unlike the last
         // case, where both are cleared and the quality stays good.
         r.distance.reset();
         r.lossOfEcho = true;
       },
       Quality::Bad, "no echo"},
      {"loss of echo", [](Reading& r) { r.lossOfEcho = true; }, Quality::Bad, "loss of echo"},
      {"distance not read yet", [](Reading& r) { r.distance.reset(), r.distanceTime.reset(); },
       Quality::Good, ""},
  };
  for (const QualityCase& c : cases) {
    Reading r = SomeReading(0, At());
    c.change(r);
    // JudgeQuality writes into r itself, and each case starts from a fresh reading so that no
    // verdict carries over.
    JudgeQuality(r);
    EXPECT_EQ(r.quality, c.quality) << c.name;
    EXPECT_EQ(r.qualityReason, c.reason) << c.name;
  }
}

TEST(ReadingFormat, AResentMessageSaysSoAndNothingElseChanges) {
  const std::string json = ReadingJson(SomeReading(1, At()));
  // The marker replaces the closing brace, so every earlier byte of the original JSON stays
  // identical.
  EXPECT_EQ(ResentJson(json), json.substr(0, json.size() - 1) + ",\"resent\":true}");
}

TEST(ReadingFormat, CsvQuotesTextsWithCommasAndQuotesAndMatchesItsHeader) {
  Reading r = SomeReading(0, At());
  r.status = "Error, \"Busy\"";
  const std::string row = ReadingCsvRow(r);
  // A text holding a comma or a quote is wrapped in quotes, and its inner quotes are doubled.
  EXPECT_NE(row.find(",\"Error, \"\"Busy\"\"\",0,0,"), std::string::npos) << row;
  // This counts separators outside quotes. A doubled quote toggles twice and leaves the state
  // unchanged, so the escaped status counts correctly, and the row must have as many columns as
  // the header.
  const auto commas = [](const std::string& s) {
    bool quoted = false;
    int n = 0;
    for (const char c : s) {
      if (c == '"') quoted = !quoted;
      if (c == ',' && !quoted) ++n;
    }
    return n;
  };
  EXPECT_EQ(commas(row), commas(ReadingCsvHeader()));
}

// A tank with a height: its contents follow the status, each with its unit, in the JSON and at
// the end of the CSV row; a tank without one has none of those keys.
TEST(ReadingFormat, TheTanksContentsFollowTheStatusWithTheirUnits) {
  Reading r = SomeReading(0, At());
  EXPECT_EQ(ReadingJson(r).find("\"level\""), std::string::npos);
  // Without contents, the nine fields after good are all empty, so the row keeps the same column
  // count as a tank with a height.
  EXPECT_TRUE(ReadingCsvRow(r).ends_with(",good,,,,,,,,,")) << ReadingCsvRow(r);
  // Mass is empty, so the JSON has null and the CSV an empty field, yet its unit lb is still
  // written. The alarms become a JSON array but are space-joined in the CSV, and the note is
  // quoted for its comma.
  r.contents = ReadingContents{21.35f,
                               "ft",
                               12514.6f,
                               "gal",
                               {},
                               "lb",
                               {"high-level", "maximum-height"},
                               "no density, so no mass"};
  const std::string json = ReadingJson(r);
  EXPECT_TRUE(
      json.ends_with("\"device_status\":0},\"level\":21.35,\"level_unit\":\"ft\","
                     "\"volume\":12514.6,\"volume_unit\":\"gal\",\"mass\":null,"
                     "\"mass_unit\":\"lb\",\"tank_alarms\":[\"high-level\","
                     "\"maximum-height\"],\"inventory_note\":\"no density, so no mass\"}"))
      << json;
  EXPECT_TRUE(
      ReadingCsvRow(r).ends_with(",good,,21.35,ft,12514.6,gal,,lb,high-level "
                                 "maximum-height,\"no density, so no mass\""))
      << ReadingCsvRow(r);
}

// The retained alarm message: each alarm that is on, with its limit and unit, whether active,
// and when it was last raised and cleared.
TEST(ReadingFormat, TheAlarmMessageNamesEachAlarmThatIsOnWithItsTimes) {
  // With height 30 and limits 25 and 2, a level of 25.5 raises high-level at At(1000), 10:30:01.
  // Low-level stays inactive with both times null.
  TTank_Record tank;
  tank.Height = 30;
  tank.Level_Alarm_On = true;
  tank.Alarm_Max_Level = 25;
  tank.Alarm_Min_Level = 2;
  TankAlarms alarms(AlarmLimitsFromRecord(tank));
  Inventory high;
  high.Level = UnitValue{25.5, "ft"};
  high.Percent = 85;
  alarms.Update(high, At(1000));
  EXPECT_EQ(TankAlarmsJson(3, alarms, "ft"),
            "{\"tank\":3,\"active\":[\"high-level\"],\"alarms\":["
            "{\"name\":\"high-level\",\"title\":\"High level\",\"active\":true,\"limit\":25,"
            "\"unit\":\"ft\",\"raised\":\"2026-12-13T10:30:01.000Z\",\"cleared\":null},"
            "{\"name\":\"low-level\",\"title\":\"Low level\",\"active\":false,\"limit\":2,"
            "\"unit\":\"ft\",\"raised\":null,\"cleared\":null}]}");
  // Dropping to 20 clears the alarm at 10:30:02 while keeping its raised time.
  high.Level->Value = 20;
  alarms.Update(high, At(2000));
  const std::string cleared = TankAlarmsJson(3, alarms, "ft");
  EXPECT_NE(cleared.find("\"active\":[],"), std::string::npos) << cleared;
  EXPECT_NE(cleared.find("\"raised\":\"2026-12-13T10:30:01.000Z\","
                         "\"cleared\":\"2026-12-13T10:30:02.000Z\"}"),
            std::string::npos)
      << cleared;
}

TEST(ReadingFormat, NumbersKeepTheirPointUnderACommaLocale) {
  // Even with a comma as the locale's decimal separator, both outputs must still write 12.5 and
  // 12.25 with a point.
  test::CommaLocale comma;
  if (!comma.ok()) GTEST_SKIP() << test::CommaLocale::kMissing;
  const Reading r = SomeReading(0, At());
  EXPECT_NE(ReadingJson(r).find("\"current_ma\":12.5,"), std::string::npos);
  EXPECT_NE(ReadingCsvRow(r).find(",12.25,12.25,Feet,"), std::string::npos) << ReadingCsvRow(r);
}

// The sensor's texts as the panel shows them: the padding of a packed tag, the zero bytes of a
// long tag and the blanks around a descriptor go; what is inside stays.
TEST(ReadingFormat, SensorTextsLoseWhatPadsThemAndKeepWhatIsInside) {
  // Explicit lengths keep the embedded zero bytes, which a plain literal would cut off. Trailing
  // blanks, trailing zeros and surrounding blanks go, but the inner double space stays. A string
  // of only zeros and a blank becomes empty, and the byte 0xfc passes through untouched.
  const std::pair<std::string, std::string> cases[] = {
      {"LT-101  ", "LT-101"},
      {std::string("Tankvista ultrasonic\0\0\0", 23), "Tankvista ultrasonic"},
      {"  TANK 1  LEVEL    ", "TANK 1  LEVEL"},
      {std::string("\0\0 ", 3), ""},
      {"", ""},
      {"Pr\xfc"
       "fstand",
       "Pr\xfc"
       "fstand"},
  };
  for (const auto& [bytes, shown] : cases)
    EXPECT_EQ(SensorText(bytes), shown) << bytes;
}

}  // namespace
}  // namespace tv
