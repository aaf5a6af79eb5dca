#include <gtest/gtest.h>

#include "publish/reading_format.h"
#include "publish_test_support.h"
#include "support/comma_locale.h"

namespace tv {
namespace {

using test::At;
using test::SomeReading;

TEST(ReadingFormat, JsonCarriesEveryFieldInItsPlace) {
  Reading r = SomeReading(2, At(125));
  r.sequence = 41;
  r.lossOfEcho = true;
  r.responseCode = 8;
  r.deviceStatus = 0x40;
  r.status = "Warning, Update in Progress";
  EXPECT_EQ(ReadingJson(r),
            "{\"tank\":2,\"seq\":41,\"time\":\"2026-12-13T10:30:00.125Z\","
            "\"distance\":{\"feet\":12.25,\"value\":12.25,\"unit\":\"Feet\",\"unit_code\":44,"
            "\"text\":\"Distance to target: 12 Feet   3 Inches\"},"
            "\"current_ma\":12.5,\"percent\":48.5,"
            "\"alarms\":{\"loss_of_echo\":true,\"noise\":false,\"echo_timeout\":false,"
            "\"temperature_sensor_failed\":false,\"current_fixed\":false,"
            "\"current_saturated\":false},"
            "\"status\":{\"text\":\"Warning, Update in Progress\",\"response_code\":8,"
            "\"device_status\":64}}");
}

TEST(ReadingFormat, WhatTheSensorDidNotSendIsNullOrEmpty) {
  Reading r = SomeReading(0, At());
  r.distance.reset();
  r.distanceFeet.reset();
  r.currentMa.reset();
  r.percent.reset();
  const std::string json = ReadingJson(r);
  EXPECT_NE(json.find("\"feet\":null,\"value\":null"), std::string::npos) << json;
  EXPECT_NE(json.find("\"current_ma\":null,\"percent\":null"), std::string::npos) << json;
  const std::string row = ReadingCsvRow(r);
  EXPECT_EQ(row.substr(0, 35), "2026-12-13T10:30:00.000Z,0,0,,,Feet") << row;
  EXPECT_NE(row.find("Inches,,,0,0,0,0,0,0,Success,0,0"), std::string::npos) << row;
}

TEST(ReadingFormat, AResentMessageSaysSoAndNothingElseChanges) {
  const std::string json = ReadingJson(SomeReading(1, At()));
  EXPECT_EQ(ResentJson(json), json.substr(0, json.size() - 1) + ",\"resent\":true}");
}

TEST(ReadingFormat, CsvQuotesTextsWithCommasAndQuotesAndMatchesItsHeader) {
  Reading r = SomeReading(0, At());
  r.status = "Error, \"Busy\"";
  const std::string row = ReadingCsvRow(r);
  EXPECT_TRUE(row.ends_with(",\"Error, \"\"Busy\"\"\",0,0")) << row;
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

TEST(ReadingFormat, NumbersKeepTheirPointUnderACommaLocale) {
  test::CommaLocale comma;
  if (!comma.ok()) GTEST_SKIP() << test::CommaLocale::kMissing;
  const Reading r = SomeReading(0, At());
  EXPECT_NE(ReadingJson(r).find("\"current_ma\":12.5,"), std::string::npos);
  EXPECT_NE(ReadingCsvRow(r).find(",12.25,12.25,Feet,"), std::string::npos) << ReadingCsvRow(r);
}

}  // namespace
}  // namespace tv
