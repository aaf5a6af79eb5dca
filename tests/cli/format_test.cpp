/*
 * Tests the command line's output formats: JSON escaping and numbers, poll records as JSON, CSV
 * and text, identity and scan reports, and the list of device fields. Records are either built by
 * hand or taken from a THART_Base session fed replies through a FakeChannel. In those session
 * tests, each channel.Deliver comes before the TakeRecord, TakeIdentity or DeviceFields call meant
 * to read its result, so the order of the two calls matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "cli/device_fields.h"
#include "cli/identity_report.h"
#include "cli/poll_record.h"
#include "cli/scan_report.h"
#include "event/manual_scheduler.h"
#include "hart/radar.h"
#include "publish/json.h"
#include "support/fake_channel.h"
#include "support/frames.h"

namespace tv::cli {
namespace {

using test::Bytes;

TEST(Json, StringsAreEscapedAndSensorBytesReadAsLatin1) {
  // Quotes and backslashes each get a backslash in front, and the whole string is wrapped in
  // quotes.
  EXPECT_EQ(JsonString("TAG \"1\"\\a"), "\"TAG \\\"1\\\"\\\\a\"");
  EXPECT_EQ(JsonString(std::string("a\nb\rc\td\x01\x7f", 9)), "\"a\\nb\\rc\\td\\u0001\\u007f\"");
  EXPECT_EQ(JsonString("25\xB0"
                       "C"),
            "\"25\\u00b0C\"");
  // An embedded NUL, given with an explicit length of 1, is kept and escaped rather than ending
  // the string.
  EXPECT_EQ(JsonString(std::string("\0", 1)), "\"\\u0000\"");
}

// Each float prints in the shortest text that reads back as the same float, so 0.1f gives 0.1.
// Whole values drop the fraction (-3), and NaN and infinity, which JSON cannot hold, become null.
TEST(Json, FloatsTakeTheirShortestExactFormAndNonNumbersAreNull) {
  EXPECT_EQ(JsonNumber(12.5f), "12.5");
  EXPECT_EQ(JsonNumber(0.1f), "0.1");
  EXPECT_EQ(JsonNumber(-3.0f), "-3");
  // Very small values switch to exponent form with a two-digit exponent.
  EXPECT_EQ(JsonNumber(1e-7f), "1e-07");
  EXPECT_EQ(JsonNumber(std::nanf("")), "null");
  EXPECT_EQ(JsonNumber(INFINITY), "null");
}

TEST(Json, ObjectsKeepTheOrderOfTheirMembers) {
  // Members appear in the order the add calls are made, not sorted. addRaw inserts its text
  // unquoted, and addNull writes null.
  EXPECT_EQ(JsonObject().str(), "{}");
  EXPECT_EQ(JsonObject()
                .add("b", 1)
                .add("a", "x")
                .add("t", true)
                .add("f", 2.5f)
                .addNull("n")
                .addRaw("o", "{}")
                .str(),
            "{\"b\":1,\"a\":\"x\",\"t\":true,\"f\":2.5,\"n\":null,\"o\":{}}");
}

// A complete reading: 10.5 ft is split into 10 Feet and 6 Inches, since half a foot is 6 inches.
PollRecord Reading() {
  PollRecord r;
  r.time = "2026-12-13T10:30:00.000Z";
  r.PV = 10.5f;
  r.PV_UC = 44;
  r.PV_Value = 10;
  r.PV_Value_Unit = "Feet";
  r.PV_SubValue = 6;
  r.PV_SubValue_Unit = "Inches";
  r.PV_Current = 12.25f;
  r.PV_Percent = 49.5f;
  r.Status = "Success";
  return r;
}

// A no-echo reply: PV_NaN is set and only the unit code, its unit name and the status are filled
// in.
PollRecord NoEcho() {
  PollRecord r;
  r.time = "2026-12-13T10:30:01.000Z";
  r.PV_UC = 44;
  r.PV_Value_Unit = "Feet";
  r.PV_NaN = true;
  r.Status = "Warning, Update in Progress";
  return r;
}

TEST(PollRecordFormat, JsonHasEveryKeyAndNullForWhatTheSensorDidNotSend) {
  // Every key is always written: optionals left unset print as null, and strings left empty print
  // as "".
  EXPECT_EQ(RecordJson(Reading()),
            "{\"time\":\"2026-12-13T10:30:00.000Z\",\"PV\":10.5,\"PV_UC\":44,\"PV_Value\":10,"
            "\"PV_Value_Unit\":\"Feet\",\"PV_SubValue\":6,\"PV_SubValue_Unit\":\"Inches\","
            "\"PV_NaN\":false,\"PV_Current\":12.25,\"PV_Percent\":49.5,\"Status\":\"Success\"}");
  EXPECT_EQ(RecordJson(NoEcho()),
            "{\"time\":\"2026-12-13T10:30:01.000Z\",\"PV\":null,\"PV_UC\":44,\"PV_Value\":null,"
            "\"PV_Value_Unit\":\"Feet\",\"PV_SubValue\":null,\"PV_SubValue_Unit\":\"\","
            "\"PV_NaN\":true,\"PV_Current\":null,\"PV_Percent\":null,"
            "\"Status\":\"Warning, Update in Progress\"}");
}

TEST(PollRecordFormat, CsvColumnsFollowTheHeaderAndQuoteWhatNeedsIt) {
  EXPECT_EQ(CsvHeader(),
            "time,PV,PV_UC,PV_Value,PV_Value_Unit,PV_SubValue,PV_SubValue_Unit,PV_NaN,"
            "PV_Current,PV_Percent,Status,PV_Unit,SV,SV_UC,TV,TV_UC,QV,QV_UC");
  // The eleven base columns are filled in. The seven columns used for other makers' devices,
  // PV_Unit through QV_UC, stay empty, which shows as seven trailing commas.
  EXPECT_EQ(RecordCsv(Reading()),
            "2026-12-13T10:30:00.000Z,10.5,44,10,Feet,6,Inches,false,12.25,49.5,Success,,,,,,,");
  // Unset values become empty fields, and the status is quoted because it contains a comma.
  EXPECT_EQ(RecordCsv(NoEcho()),
            "2026-12-13T10:30:01.000Z,,44,,Feet,,,true,,,\"Warning, Update in Progress\",,,,,,,");
}

TEST(PollRecordFormat, TextReadsLikeThePanel) {
  // Level is shown as a whole percent, so 49.5 prints as 50. A no-echo record prints "No Echo" in
  // place of each value.
  EXPECT_EQ(RecordText(Reading()),
            "2026-12-13T10:30:00.000Z  Distance to target: 10 Feet   6 Inches  Current: 12.25 "
            "mA  Level: 50 %  Success");
  EXPECT_EQ(RecordText(NoEcho()),
            "2026-12-13T10:30:01.000Z  Distance to target: No Echo  Current: No Echo  Level: No "
            "Echo  Warning, Update in Progress");
}

// With several sensors polled, every form leads with the sensor's polling address.
TEST(PollRecordFormat, SeveralSensorsNameTheAddressFirst) {
  // Setting an address makes every form lead with it. CsvHeader(true) adds the matching address
  // column first.
  PollRecord r = Reading();
  r.address = 7;
  EXPECT_EQ(RecordJson(r).rfind("{\"address\":7,\"time\":\"2026-12-13T10:30:00.000Z\",", 0), 0U);
  EXPECT_EQ(CsvHeader(true).rfind("address,time,PV,", 0), 0U);
  EXPECT_EQ(RecordCsv(r).rfind("7,2026-12-13T10:30:00.000Z,10.5,", 0), 0U);
  EXPECT_EQ(RecordText(r).rfind("2026-12-13T10:30:00.000Z  address 7  Distance to target:", 0), 0U);
}

// A generic session that has read an identity, and the replies it was given.
class SessionFormat : public ::testing::Test {
 protected:
  ManualScheduler scheduler;
  // The queue's clock returns a fixed encoded date, so the output does not depend on when the test
  // runs.
  TCommandQueue queue{[] { return EncodeDateTime(2026, 12, 13); }};
  test::FakeChannel channel{scheduler};
  // The session under test, at polling address 0, reads whatever channel.Deliver hands it.
  THART_Base hart{&channel, 0, queue};
  test::Identity identity;

  // Wraps data in a long-frame reply to the given command, addressed with identity's long address.
  void Reply(std::uint8_t command, const Bytes& data) {
    channel.Deliver(test::LongReply(identity.address(), command, data));
  }
};

TEST_F(SessionFormat, ARecordTakesWhatTheRepliesFilledAndNothingUnread) {
  channel.Deliver(test::IdentityReply(identity));
  // The command 1 reply carries unit code 44 followed by PV 10.5 as a 4-byte float.
  Reply(1, test::Cat({{44}, test::F32(10.5f)}));
  const PollRecord first = TakeRecord(hart, "t", true, false);
  ASSERT_TRUE(first.PV.has_value());
  EXPECT_FLOAT_EQ(*first.PV, 10.5f);
  EXPECT_EQ(first.PV_UC, 44);
  EXPECT_EQ(first.PV_Value_Unit, "Feet");
  EXPECT_EQ(first.PV_SubValue_Unit, "Inches");
  EXPECT_FLOAT_EQ(first.PV_SubValue.value_or(-1), 6.0f);
  EXPECT_FALSE(first.PV_Current.has_value());  // command 2 not answered yet
  EXPECT_EQ(first.Status, "Success");

  // The command 2 reply carries a current of 12.25 mA and the sensor's NaN for percent, which
  // leaves PV_Percent unset.
  Reply(2, test::Cat({test::F32(12.25f), test::kNaN}));
  const PollRecord second = TakeRecord(hart, "t", true, true);
  EXPECT_FLOAT_EQ(second.PV_Current.value_or(-1), 12.25f);
  EXPECT_FALSE(second.PV_Percent.has_value());  // the sensor's not-a-number
}

TEST_F(SessionFormat, TheIdentityNamesItsModel) {
  // With this maker's identity, hardware revision 1 yields model "unsupported", and revision 2
  // below yields "radar".
  identity.hardwareRevision = 1;
  identity.pollingAddress = 3;
  channel.Deliver(test::IdentityReply(identity));
  EXPECT_EQ(IdentityJson(TakeIdentity(hart)),
            "{\"FManufacture\":24666,\"FDeviceType\":57782,\"FURevision\":7,"
            "\"FDeviceRevision\":0,\"FSoftwareRevision\":2,\"FHardwareRevision\":1,"
            "\"DEVID\":\"123456\",\"POLLING_ADD\":3,\"TX_PREAMBLES\":5,"
            "\"model\":\"unsupported\"}");
  identity.hardwareRevision = 2;
  channel.Deliver(test::IdentityReply(identity));
  const IdentityReport radar = TakeIdentity(hart);
  EXPECT_EQ(radar.model, "radar");
  EXPECT_NE(IdentityText(radar).find("radar (26 GHz)"), std::string::npos);
}

// Another maker's device is named from the manufacturer table (or by its code), and said plainly
// not to be one of the maker's sensors.
TEST_F(SessionFormat, AnotherMakersIdentityNamesTheMakerAndSaysItIsNotOurs) {
  struct Case {
    std::uint16_t manufacturer;
    const char* line;
    const char* json;
  };
  // A known manufacturer code is named from the table. An unknown code is printed as its hex value
  // and becomes null in JSON. Both cases report maker_sensor false.
  const Case cases[] = {
      {0x0026, "Manufacturer       Rosemount (0x0026)\n", "\"manufacturer\":\"Rosemount\""},
      {0x1234, "Manufacturer       manufacturer 0x1234\n", "\"manufacturer\":null"},
  };
  for (const Case& c : cases) {
    identity.manufacturer = c.manufacturer;
    identity.deviceType = 0x26D0;
    channel.Deliver(test::IdentityReply(identity));
    const IdentityReport r = TakeIdentity(hart);
    EXPECT_EQ(r.model, "generic");
    const std::string text = IdentityText(r);
    EXPECT_EQ(text.rfind(c.line, 0), 0u) << text;
    EXPECT_NE(text.find(kNotAMakerSensor), std::string::npos) << text;
    const std::string json = IdentityJson(r);
    EXPECT_NE(json.find(std::string(c.json) + ",\"maker_sensor\":false}"), std::string::npos)
        << json;
  }
}

// A HART 5 or 6 device answers command 0 with 12 data bytes: its maker is the first byte of its
// device type.
TEST_F(SessionFormat, AnOlderDeviceNamesItsMakerInItsDeviceType) {
  // A command 0 reply whose byte count of 14 is two status bytes plus 12 data bytes. Its device
  // type bytes are 0x26 0x0D. The checksum is the Xor of the frame, appended to it, and five 0xFF
  // preamble bytes are placed in front.
  test::Bytes frame{0x06, 0x80, 0, 14, 0, 0, 254, 0x26, 0x0D, 5, 5, 1, 3, 8, 0, 0x00, 0x15, 0x11};
  frame.push_back(test::Xor(frame));
  channel.Deliver(test::Cat({test::Bytes(5, 0xFF), frame}));
  EXPECT_EQ(hart.Get_Manufacture(), 0x26);
  EXPECT_EQ(hart.Get_Manufacture_Str(), "0026");
  EXPECT_EQ(hart.Get_DeviceType(), 0x260D);
  EXPECT_EQ(TakeIdentity(hart).manufacturer, "Rosemount");
}

// otherMaker switches every form to the PV/SV/TV layout. Units come from their codes; the expected
// text pairs 32 with degC and 7 with bar.
PollRecord OtherMakers() {
  PollRecord r;
  r.time = "2026-12-13T10:30:00.000Z";
  r.otherMaker = true;
  r.PV = 42.5f;
  r.PV_UC = 19;
  r.PV_Unit = "m3/h";
  r.PV_Current = 10.8f;
  r.PV_Percent = 42.5f;
  r.SV = UnitValue{21.5f, 32};
  r.TV = UnitValue{2.85f, 7};
  r.Status = "Success";
  return r;
}

TEST(PollRecordFormat, AnotherMakersDeviceShowsItsVariablesWithTheirUnits) {
  EXPECT_EQ(RecordText(OtherMakers()),
            "2026-12-13T10:30:00.000Z  PV: 42.5 m3/h (19)  Current: 10.8 mA  Percent of range: "
            "42.5 %  SV: 21.5 degC (32)  TV: 2.85 bar (7)  Success");
  EXPECT_EQ(RecordCsv(OtherMakers()),
            "2026-12-13T10:30:00.000Z,42.5,19,,,,,false,10.8,42.5,Success,m3/h,21.5,32,2.85,7,,");
  // QV is unset, so its value, its code and its unit all appear as null.
  const std::string json = RecordJson(OtherMakers());
  EXPECT_NE(json.find("\"Status\":\"Success\",\"PV_Unit\":\"m3/h\",\"SV\":21.5,\"SV_UC\":32,"
                      "\"SV_Unit\":\"degC\",\"TV\":2.85,\"TV_UC\":7,\"TV_Unit\":\"bar\","
                      "\"QV\":null,\"QV_UC\":null,\"QV_Unit\":null}"),
            std::string::npos)
      << json;
}

TEST(ScanFormat, ARowAndAnObjectPerSensorFound) {
  // Revisions are shown as U/D/S/H; the device revision is never set here and shows as 0.
  ScanFound f;
  f.address = 12;
  f.identity.FManufacture = 0x605A;
  f.identity.FDeviceType = 0xE1B6;
  f.identity.DEVID = "000C01";
  f.identity.FURevision = 7;
  f.identity.FSoftwareRevision = 2;
  f.identity.FHardwareRevision = 2;
  f.identity.model = "radar";
  f.identity.frequency = "26 GHz";
  f.tag = "LT-101";
  f.tagRead = true;
  const std::string header = ScanHeader();
  const std::string row = ScanRow(f);
  EXPECT_EQ(row,
            "     12  0x605A        0xE1B6       000C01     7/0/2/2      LT-101    radar (26 GHz)");
  // Every column starts under its heading.
  for (const char* heading :
       {"Manufacturer", "Device type", "Device ID", "Rev U/D/S/H", "Tag", "Model"}) {
    // For each heading, the row's character at that column must not be blank while the character
    // before it must be, so each value starts exactly under its heading.
    const auto at = header.find(heading);
    ASSERT_NE(at, std::string::npos) << heading;
    EXPECT_NE(row[at], ' ') << heading;
    EXPECT_EQ(row[at - 1], ' ') << heading;
  }
  EXPECT_EQ(ScanJson(f),
            "{\"address\":12,\"FManufacture\":24666,\"FDeviceType\":57782,\"DEVID\":\"000C01\","
            "\"FURevision\":7,\"FDeviceRevision\":0,\"FSoftwareRevision\":2,"
            "\"FHardwareRevision\":2,\"tag\":\"LT-101\",\"model\":\"radar\",\"frequency\":\"26 "
            "GHz\"}");
  // An unread tag shows as "?" in the row and as null in JSON. With no frequency, the model name
  // appears alone.
  f.tagRead = false;
  f.identity.frequency.clear();
  EXPECT_NE(ScanRow(f).find("  ?         radar"), std::string::npos) << ScanRow(f);
  EXPECT_NE(ScanJson(f).find("\"tag\":null,\"model\":\"radar\"}"), std::string::npos);
}

// Gathers the names into a set; a set smaller than the vector means some name appears twice.
std::set<std::string> Names(const std::vector<DeviceField>& fields) {
  std::set<std::string> names;
  for (const auto& f : fields)
    names.insert(f.name);
  return names;
}

TEST_F(SessionFormat, TheRecordListsEveryFieldOnceAndTheRadarsOwnOnlyForARadar) {
  // A command 13 reply of 21 zero bytes is delivered before the generic field list is built.
  Reply(13, Bytes(21, 0));
  const auto generic = DeviceFields(hart);
  const auto names = Names(generic);
  EXPECT_EQ(names.size(), generic.size());
  for (const char* n : {"DEVID", "PV_UC", "TAG", "HART_Date", "cmd48_byte8", "FStatusError",
                        "ET17_pipe", "FMenu_Array"})
    EXPECT_EQ(names.count(n), 1u) << n;
  EXPECT_EQ(names.count("ra_pipe"), 0u);

  // The radar is built with a null channel; only its field list is read from it.
  THART_Radar_Alpha radar(nullptr, 0, queue);
  const auto radarNames = Names(DeviceFields(radar));
  for (const char* n : {"ra", "r0b_pipe", "Antenna", "LOW_DIELECTRIC", "I_FACTOR"})
    EXPECT_EQ(radarNames.count(n), 1u) << n;

  // FieldsJson takes name/value pairs of mixed types, escaping strings the same way JsonString
  // does.
  const std::string json = FieldsJson({{"TAG", std::string("A\"B")}, {"PV", 1.5f}});
  EXPECT_EQ(json, "{\"TAG\":\"A\\\"B\",\"PV\":1.5}");
}

}  // namespace
}  // namespace tv::cli
