/*
 * Feeds single replies to the generic session and checks what each command's reader stores and
 * which events it raises. Each test starts identified, so Reply frames reach the session. Watch
 * records events by name in firing order; tests call it after any setup reply whose events they
 * don't want counted.
 */
#include <cmath>

#include "hart_fixture.h"

namespace tv::test {
namespace {

class Readers : public HartFixture {
 protected:
  void SetUp() override { Identify(); }
  std::vector<std::string> events;
  void Watch() {
    hart.On_PV_Update = [&] { events.push_back("PV"); };
    hart.On_PV_Range_Update = [&] { events.push_back("Range"); };
    hart.On_PV_Current_Update = [&] { events.push_back("Current"); };
    hart.On_Command_1_Reply = [&] { events.push_back("1"); };
    hart.On_Command_2_Reply = [&] { events.push_back("2"); };
    hart.On_Command_15_Reply = [&] { events.push_back("15"); };
    hart.On_Command_15_Update = [&] { events.push_back("15u"); };
  }
};

TEST_F(Readers, Command1SplitsByUnit) {
  struct Case {
    std::uint8_t unit;
    float pv;
    float value;
    const char* valueUnit;
    float sub;
    const char* subUnit;
  };
  // The split turns feet into whole feet plus inches (12.5 -> 12 ft 6 in) and meters into whole
  // meters plus centimeters (3.25 -> 3 m 25 cm); inch and centimeter units have no sub-value.
  const Case cases[] = {
      {44, 12.5f, 12, "Feet", 6, "Inches"},
      {45, 3.25f, 3, "Meters", 25, "Centimeters"},
      {47, 30.5f, 30.5f, "Inches", 0, ""},
      {48, 80.0f, 80, "Centimeters", 0, ""},
  };
  Watch();
  for (const auto& c : cases) {
    Reply(1, Cat({{c.unit}, F32(c.pv)}));
    EXPECT_EQ(hart.Get_PV(), c.pv);
    EXPECT_FLOAT_EQ(hart.Get_PV_value(), c.value) << int(c.unit);
    EXPECT_EQ(hart.Get_PV_value_Unit(), c.valueUnit);
    EXPECT_NEAR(hart.Get_PV_SubValue(), c.sub, 1e-4) << int(c.unit);
    EXPECT_EQ(hart.Get_PV_subValue_Unit(), c.subUnit);
    EXPECT_FALSE(hart.is_PV_NaN());
  }
  // Each reply raises the PV update before its own command event.
  EXPECT_EQ(events, (std::vector<std::string>{"PV", "1", "PV", "1", "PV", "1", "PV", "1"}));
}

TEST_F(Readers, Command1NaNMarkerKeepsThePreviousValueButStillRaisesItsEvents) {
  Reply(1, Cat({{44}, F32(12.5f)}));
  Watch();
  Reply(1, Cat({{44}, kNaN}));
  EXPECT_TRUE(hart.is_PV_NaN());
  EXPECT_EQ(hart.Get_PV(), 12.5f);
  // 12 is the split of the earlier 12.5, untouched by the marker.
  EXPECT_EQ(hart.Get_PV_value(), 12);
  EXPECT_EQ(events, (std::vector<std::string>{"PV", "1"}));
  // An IEEE not-a-number that is not the marker is taken, and flagged by the split.
  Reply(1, Cat({{44}, {0x7F, 0xC0, 0x00, 0x00}}));
  EXPECT_TRUE(std::isnan(hart.Get_PV()));
  EXPECT_TRUE(hart.is_PV_NaN());
  EXPECT_EQ(hart.Get_PV_value(), 12);
  // An unknown unit leaves the split alone.
  Reply(1, Cat({{32}, F32(99.0f)}));
  EXPECT_EQ(hart.Get_PV_value(), 12);
  // The NaN flag follows the latest reply even when its unit is unknown.
  EXPECT_FALSE(hart.is_PV_NaN());
}

TEST_F(Readers, Command2RaisesRangeThenCurrentAndNotItsOwnEvent) {
  Watch();
  Reply(2, Cat({F32(12.0f), kNaN}));
  EXPECT_EQ(hart.Get_PV_Current(), 12.0f);
  EXPECT_FALSE(hart.is_PV_Current_NaN());
  EXPECT_TRUE(hart.is_PV_Percent_NaN());
  EXPECT_EQ(events, (std::vector<std::string>{"Range", "Current"}));
}

TEST_F(Readers, Command3TakesCurrentUnitAndPvWithoutSplitting) {
  Reply(3, Cat({F32(8.0f), {45}, F32(2.5f), F32(99.0f)}));
  EXPECT_EQ(hart.Get_PV_Current(), 8.0f);
  EXPECT_EQ(hart.Get_PV_units(), 45);
  EXPECT_EQ(hart.Get_PV(), 2.5f);
  // Empty because command 3 skips the split and nothing earlier in this test ran one.
  EXPECT_EQ(hart.Get_PV_value_Unit(), "");
}

TEST_F(Readers, TagsMessageAndDate) {
  // "HELLO WORLD" in packed ASCII, built by hand: groups of four 6-bit codes.
  Reply(12, Bytes{0x20, 0x53, 0x0C, 0x3E, 0x05, 0xCF, 0x48, 0xC1, 0x20, 0x82, 0x08, 0x20,
                  0x82, 0x08, 0x20, 0x82, 0x08, 0x20, 0x82, 0x08, 0x20, 0x82, 0x08, 0x20});
  // 24 packed bytes unpack to 32 characters, so the message is padded to 32.
  EXPECT_EQ(hart.Get_Message(), "HELLO WORLD" + std::string(21, ' '));

  Bytes tag = {0x82, 0x08, 0x20, 0x82, 0x08, 0x20};  // 8 spaces
  Bytes desc(12, 0);                                 // "@" x 16
  // Date bytes are day, month and years since 1900: 5, 3, 121 is 2021-03-05.
  Reply(13, Cat({tag, desc, {5, 3, 121}}));
  EXPECT_EQ(hart.Get_Tag(), std::string(8, ' '));
  EXPECT_EQ(hart.Get_Descriptor(), std::string(16, '@'));
  EXPECT_EQ(hart.Get_DateTime(), EncodeDateTime(2021, 3, 5));

  // Day 0, month 13: not a date. The date stays; the texts are still read.
  Reply(18, Cat({Bytes(6, 0), tag, Bytes(6, 0), {0, 13, 121}}));
  EXPECT_EQ(hart.Get_DateTime(), EncodeDateTime(2021, 3, 5));
  EXPECT_EQ(hart.Get_Tag(), std::string(8, '@'));
}

TEST_F(Readers, Command14SerialNumberLimitsAndSplit) {
  Reply(14, Cat({{0x2B, 0x95, 0x07, 47}, F32(30.5f), F32(-15.0f), F32(1.0f)}));
  EXPECT_EQ(hart.Get_SSN(), 0x2B9507);
  EXPECT_EQ(hart.Get_Serial_No_str(), "050721007");
  EXPECT_EQ(hart.Get_SensorLimitUnits(), 47);
  EXPECT_EQ(hart.Get_LimitUpper(), 30.5f);
  // 30.5 in splits as 2 ft 6.5 in and -15 in as -1 ft -3 in: the sub-value keeps the sign.
  EXPECT_EQ(hart.Get_USL_Value(), 2);
  EXPECT_EQ(hart.Get_USL_Value_Unit(), "Feet");
  EXPECT_NEAR(hart.Get_USL_SubValue(), 6.5f, 1e-4);
  EXPECT_EQ(hart.Get_USL_SubValue_Unit(), "Inches");
  EXPECT_EQ(hart.Get_LSL_Value(), -1);
  EXPECT_NEAR(hart.Get_LSL_SubValue(), -3.0f, 1e-4);
  EXPECT_EQ(hart.Get_MinimumSpan(), 1.0f);
}

TEST_F(Readers, Command15ClampsNegativeRangeValuesButCommand35DoesNot) {
  Watch();
  Reply(15, Cat({{3, 9, 44}, F32(1.5f), F32(-2.0f), F32(4.0f), {7, 0, 0x55}}));
  EXPECT_EQ(hart.Get_LRV(), 0.0f);
  EXPECT_EQ(hart.Get_URV(), 1.5f);
  EXPECT_EQ(hart.Get_URV_Value(), 1);
  EXPECT_NEAR(hart.Get_URV_SubValue(), 6.0f, 1e-5);
  EXPECT_EQ(hart.Get_DampingValue(), 4.0f);
  EXPECT_EQ(hart.Get_PV_Alarm(), 3);
  EXPECT_EQ(hart.Get_WPC(), 7);
  EXPECT_EQ(hart.Get_AnalogFlags(), 0x55);
  // 15's own reply event fires before its update event.
  EXPECT_EQ(events, (std::vector<std::string>{"15", "15u"}));

  // Unit first, then upper and lower floats; the lower one is taken as sent.
  Reply(35, Cat({{45}, F32(1.5f), F32(-2.0f)}));
  EXPECT_EQ(hart.Get_LRV(), -2.0f);
  EXPECT_EQ(hart.Get_RangeUnits(), 45);
  EXPECT_EQ(hart.Get_LRV_Value(), 0);  // no split for 35
}

TEST_F(Readers, LongTagNeeds34BytesFromCommand20ButNotFrom22) {
  Bytes tag(32, 'T');
  // The trailing 0 stays in the string; the tag is a fixed 32 bytes, not trimmed.
  tag[31] = 0;
  Reply(20, tag);
  EXPECT_EQ(hart.Get_LongTag(), std::string(31, 'T') + '\0');
  // Ten data bytes fall short, so the reader records an error and keeps the old tag.
  Reply(20, Bytes(10, 'X'));
  EXPECT_EQ(hart.Get_Error(), "Not enough characters received");
  EXPECT_EQ(hart.Get_LongTag(), std::string(31, 'T') + '\0');
  int raised = 0;
  hart.On_Command_22_Reply = [&] { ++raised; };
  // Short: the reader runs on into the checksum and then the buffer's cleared bytes.
  const Bytes reply = LongReply(identity.address(), 22, Bytes(10, 'X'));
  channel.Deliver(reply);
  EXPECT_EQ(hart.Get_LongTag(),
            std::string(10, 'X') + static_cast<char>(reply.back()) + std::string(21, '\0'));
  // 22's event fires even though its data ran short.
  EXPECT_EQ(raised, 1);
}

TEST_F(Readers, SmallCommands) {
  // The second byte of 6 sets the loop current mode: 0 reads Disabled, and 7's second byte 1 reads
  // Enabled.
  Reply(6, {4, 0});
  EXPECT_EQ(hart.Get_PollingAddress(), 4);
  EXPECT_EQ(hart.Get_CurrentModeString(), "Disabled");
  Reply(7, {2, 1});
  EXPECT_EQ(hart.Get_CurrentModeString(), "Enabled");
  // FAN is three bytes, big-endian.
  Reply(16, {1, 2, 3});
  EXPECT_EQ(hart.Get_FAN(), 0x010203);
  Reply(34, F32(2.5f));
  EXPECT_EQ(hart.Get_DampingValue(), 2.5f);
  Reply(44, {45});
  EXPECT_EQ(hart.Get_PV_units(), 45);
  // get_cmd48_byte counts from zero: index 8 is the ninth byte.
  Reply(48, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_EQ(hart.Get_cmd48_byte(8), 9);
}

TEST_F(Readers, ProfileTransferRunLengthDecoded) {
  int raised = 0;
  hart.On_Command_134_Reply = [&] { ++raised; };
  // Not ready yet: byte count 3.
  Reply(134, {0x20});
  EXPECT_FALSE(hart.Get_ProfileCollected());
  EXPECT_EQ(hart.Get_ProfileFlags(), 0x20);
  // L = 10, F = 0, literal run of 3, fill run of 2, echo at 5.
  Reply(134, {10, 0, 0, 1, 3, 10, 20, 30, 2, 2, 5, 0});
  EXPECT_TRUE(hart.Get_ProfileCollected());
  EXPECT_EQ(hart.Get_Profile_Bytes_to_Chart(), 5);
  EXPECT_EQ(hart.Get_ProfileEcho(), 5);
  // Profile bytes are numbered from 1.
  const std::vector<int> samples{hart.Get_Profile_Byte(1), hart.Get_Profile_Byte(2),
                                 hart.Get_Profile_Byte(3), hart.Get_Profile_Byte(4),
                                 hart.Get_Profile_Byte(5)};
  EXPECT_EQ(samples, (std::vector<int>{10, 20, 30, 0, 0}));
  // The event fires on both replies, ready or not.
  EXPECT_EQ(raised, 2);
}

TEST_F(Readers, ExtendedProfileBeyondTheStoreIsCutAtItsEnd) {
  // 2000 samples as fill runs of 200 with fill value 7, in the extended frame, whose length
  // bytes are the profile's own L.
  Bytes data{7};
  for (int i = 0; i < 10; ++i) {
    data.insert(data.end(), {2, 200});
  }
  data.insert(data.end(), {0x10, 0x27});  // echo 10000: outside the store
  ASSERT_TRUE(channel.Deliver(ExtendedReply(identity.address(), data)));
  // 2000 decoded samples are cut to the store's 1950; reads past it, at index 0 and at the
  // out-of-range echo all give 0.
  EXPECT_EQ(hart.Get_Profile_Bytes_to_Chart(), 1950);
  EXPECT_EQ(hart.Get_Profile_Byte(1950), 7);
  EXPECT_EQ(hart.Get_Profile_Byte(1951), 0);
  EXPECT_EQ(hart.Get_Profile_Byte(0), 0);
  EXPECT_EQ(hart.Get_ProfileEcho(), 10000);
  EXPECT_EQ(hart.Get_Profile_Byte(hart.Get_ProfileEcho()), 0);
  hart.Profile_Clear_Array();
  EXPECT_EQ(hart.Get_Profile_Byte(1), 0);
}

TEST_F(Readers, MoonwispStatusAndSettings) {
  // The battery reading is 0x34 plus 256 x 2, and the 2, the flag 0xE0 and the format 5 all come
  // from 0xF6; the last four bytes are the serial.
  Reply(200, Cat({{44}, F32(2.25f), {0x34, 0xF6}, {0, 0, 1, 2}}));
  EXPECT_EQ(hart.get_Battery_AD(), 0x34 + 256 * 2);
  EXPECT_EQ(hart.get_Moonwisp_flag(), 0xE0);
  EXPECT_EQ(hart.get_Moonwisp_SN_Format(), 5);
  EXPECT_EQ(hart.get_Moonwisp_SerialNumber(), 0x0102u);
  EXPECT_EQ(hart.Get_PV_value(), 2);
  Reply(200, Cat({{44}, F32(2.25f), {0x34, 0xF6}}));  // byte count 9: serial unchanged
  EXPECT_EQ(hart.get_Moonwisp_SerialNumber(), 0x0102u);
  // Logging flag 1, then the maximum as two bytes big-endian: 0x012C is 300.
  Reply(204, {1, 0x01, 0x2C});
  EXPECT_TRUE(hart.set_Moonwisp_data_logging());
  EXPECT_EQ(hart.set_Moonwisp_max_logged_mearurements(), 300);
  // Mode, then minimum, maximum and current value, each two bytes big-endian: 10, 256 and 200.
  Reply(141, {2, 0, 10, 1, 0, 0, 200});
  EXPECT_EQ(hart.Get_Dac2_Mode(), 2);
  EXPECT_EQ(hart.Get_Dac2_Min(), 10);
  EXPECT_EQ(hart.Get_Dac2_Max(), 256);
  EXPECT_EQ(hart.Get_Dac2_Current_Value(), 200);
}

TEST_F(Readers, TheBaseSessionIgnoresModelOnlyReplies) {
  int raised = 0;
  hart.On_Command_40_Reply = [&] { ++raised; };
  hart.On_Command_47_Reply = [&] { ++raised; };
  hart.On_Command_127_Reply = [&] { ++raised; };
  hart.On_Command_150_Reply = [&] { ++raised; };
  // 40, 47, 127 and 150 are read only by the sensor models; the base session neither stores their
  // data nor raises their events.
  Reply(40, F32(12.0f));
  Reply(47, {1});
  Reply(127, {1});
  Reply(150, {1, 2, 3});
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(hart.Get_Fixed_Current(), 0.0f);
  EXPECT_EQ(hart.Get_LOE_mA(), 0);
}

}  // namespace
}  // namespace tv::test
