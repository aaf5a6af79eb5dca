/*
 * Tests the radar and ultrasonic session models and the choice between them. Each model sits on
 * the fixture's channel and queue, is fed replies by command number, and is checked through its
 * getters and On_ events. The radar's 125 calibration block, built by RadarBlock, drives segment
 * slopes, echo-time conversions and flag fields, and its 150 block writes are compared byte for
 * byte with what the channel sent. The free tests cover the start-up order through a shared queue,
 * menus and description texts, ChooseModel's table, and CreateModel handing the generic session's
 * channel, debug hook and polling address to the model.
 */
#include <cmath>

#include "hart/model_choice.h"
#include "hart/radar.h"
#include "hart/ultrasonic.h"
#include "hart_fixture.h"

namespace tv::test {
namespace {

// A radar calibration block (reply to 125): echo times little-endian, the flag bytes, firmware.
struct RadarBlock {
  int e30 = 1100, e219 = 2400, e126 = 1800, e17 = 1000, usl = 2400;
  std::uint8_t damping = 3, del4 = 0;
  int lrv = 2000, urv = 1150;
  std::array<std::uint8_t, 4> serial{5, 12, 21, 7};
  int dac20 = 3000, dac4 = 1000;
  std::uint8_t bitflag = 0, rangeUnits = 44, loeTime = 2, calibrated = 1;
  std::array<std::uint8_t, 4> firmware{4, 0x2C, 0x01, 2};
  // Lays out the 32-byte block in field order, two-byte values low byte first, so the last
  // firmware byte sits at offset 31.
  Bytes bytes() const {
    auto w = [](int v) {
      return Bytes{static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
    };
    return Cat({w(e30),
                w(e219),
                w(e126),
                w(e17),
                w(usl),
                {damping, del4},
                w(lrv),
                w(urv),
                {serial[0], serial[1], serial[2], serial[3]},
                w(dac20),
                w(dac4),
                {bitflag, rangeUnits, loeTime, calibrated},
                {firmware[0], firmware[1], firmware[2], firmware[3]}});
  }
};

class Radar : public HartFixture {
 protected:
  THART_Radar_Alpha radar{&channel, 0, queue};  // takes the channel from the generic session
  // Hides the fixture's Identify so a test can set the software revision first; revisions 1 and 2
  // select the older and newer behaviors checked below.
  void Identify(int softwareRevision = 2) {
    identity.softwareRevision = static_cast<std::uint8_t>(softwareRevision);
    channel.Deliver(IdentityReply(identity));
  }
};

TEST_F(Radar, CalibrationBlockDerivesTheSegmentsInOrder) {
  Identify();
  int raised = 0;
  radar.On_Command_125_Reply = [&] { ++raised; };
  ASSERT_TRUE(Reply(125, RadarBlock{}.bytes()));
  const RadarSegments& s = radar.Get_Segments();
  // Worked values: r0a = (1100 - 1000) / 12.5 = 8, r0b = 1100 - 8 x 30 = 860, r1a = (1800 - 1100)
  // / (126.75 - 30) = 7.2351, ra = (2400 - 1800) / (219.51 - 126.75) = 6.4683, and _r0a = 1 / 8.
  EXPECT_FLOAT_EQ(s.r0a, 8.0f);
  EXPECT_FLOAT_EQ(s.r0b, 860.0f);
  EXPECT_NEAR(s.r1a, 7.2351, 1e-4);
  EXPECT_NEAR(s.ra, 6.4683, 1e-4);
  EXPECT_FLOAT_EQ(s._r0a, 0.125f);
  // The pipe echo times are the block's ET30 and ET17 divided by 0.9363 and rounded: 1100 / 0.9363
  // = 1174.8 -> 1175.
  EXPECT_EQ(radar.Get_ET30_pipe(), 1175);
  EXPECT_EQ(radar.Get_ET17_pipe(), 1068);  // 1000 / 0.9363 = 1068.03
  EXPECT_NEAR(radar.Get_Pipe_Segments().r0a, (1175 - 1068) / 12.5, 1e-4);
  // The three calibration points convert both ways: inches give exactly the block's echo time, and
  // the echo time gives the inches back within 0.001.
  for (auto [inches, echo] : {std::pair{30.0f, 1100}, {126.75f, 1800}, {219.51f, 2400}}) {
    EXPECT_EQ(radar.CalculateEchoTimeFromInches(inches), echo) << inches;
    EXPECT_NEAR(radar.CalculateInches(echo), inches, 1e-3) << inches;
  }
  EXPECT_EQ(radar.Get_LimitUpper(), 18.0f);  // 219.51 in = 18.29 ft, whole feet
  EXPECT_EQ(radar.Get_USL_Value_Unit(), "Feet");
  EXPECT_FLOAT_EQ(radar.Get_I_FACTOR(), 0.008f);
  // 100 / (LRV 2000 - URV 1150) = 100 / 850.
  EXPECT_FLOAT_EQ(radar.Get_I_PERCENT(), 100.0f / 850);
  // Serial bytes 5, 12, 21, 7 print as two digits each for the first three and three digits for
  // the last.
  EXPECT_EQ(radar.Get_Serial_No_str(), "051221007");
  EXPECT_EQ(radar.CalculateEchoTimeFromInches(1e30f), 1'000'000'000);  // pinned, not undefined
  // Major 4, then 0x2C, 0x01 read low byte first as 300.
  EXPECT_EQ(radar.Get_Firmware_String(), "4.300");
  // Comes from the block's byte at offset 31, the last firmware byte, 2 by default.
  EXPECT_EQ(radar.get_FlatTopEchoFilter(), 2);
  EXPECT_TRUE(radar.Get_Calibration_State());
  EXPECT_EQ(raised, 1);
}

TEST_F(Radar, FlagBytesOfTheBlock) {
  Identify();
  struct Case {
    std::uint8_t del4, bitflag, loeTime;
    int lowDielectric, blanking, pipe, antenna, loe;
  };
  // In these rows del4 0x02 gives low dielectric, 0x10 the 20 mA blanking and 0x08 pipe mode, with
  // 0x1A setting all three; bitflag 0x40 gives antenna 0, 0x08 antenna 1 and 0x88 antenna 2; LOE
  // time 0 turns the alarm off (240), otherwise bitflag 0x40 gives 1 and 0x08 or 0x88 give 0.
  const Case cases[] = {
      {0x02, 0x40, 0, 1, 0, 0, 0, 240},
      {0x10, 0x40, 5, 0, 1, 0, 0, 1},
      {0x08, 0x08, 5, 0, 0, 1, 1, 0},
      {0x1A, 0x88, 5, 1, 1, 1, 2, 0},
  };
  for (const auto& c : cases) {
    RadarBlock b;
    b.del4 = c.del4;
    b.bitflag = c.bitflag;
    b.loeTime = c.loeTime;
    Reply(125, b.bytes());
    EXPECT_EQ(radar.Get_LowDielectric(), c.lowDielectric) << int(c.del4);
    EXPECT_EQ(radar.Get_20Ma_Blanking(), c.blanking) << int(c.del4);
    EXPECT_EQ(radar.Pipe_Status(), c.pipe) << int(c.del4);
    EXPECT_EQ(radar.Get_Antenna(), c.antenna) << int(c.bitflag);
    EXPECT_EQ(radar.Get_LOE_mA(), c.loe) << int(c.bitflag);
  }
  // No antenna bit leaves the antenna as it was.
  RadarBlock b;
  Reply(125, b.bytes());
  // 2 is what the last row left behind.
  EXPECT_EQ(radar.Get_Antenna(), 2);
}

TEST_F(Radar, EqualRangeEchoTimesAreSpreadApart) {
  Identify();
  RadarBlock b;
  // Equal range echo times would give a zero span; the empty-tank time is pushed 25 counts out, so
  // the percent factor is 100 / (525 - 500) = 4.
  b.lrv = b.urv = 500;
  Reply(125, b.bytes());
  EXPECT_EQ(radar.Get_EmptyTank_ET(), 525);
  EXPECT_EQ(radar.Get_FullTank_ET(), 500);
  EXPECT_FLOAT_EQ(radar.Get_I_PERCENT(), 4.0f);
}

TEST_F(Radar, OldFirmwareAndAnUncalibratedSensor) {
  Identify(1);
  RadarBlock b;
  b.calibrated = 0;
  b.lrv = 2400;  // 219.51 in
  b.urv = 1100;  // 30 in
  Reply(125, b.bytes());
  // On revision 1 the firmware text and revision are fixed old-firmware values rather than the
  // ones the default block bytes give on revision 2.
  EXPECT_EQ(radar.Get_Firmware_String(), "12.3 or earlier");
  EXPECT_EQ(radar.Get_Firmware_Revision(), 12);
  EXPECT_EQ(radar.get_FlatTopEchoFilter(), 0);  // d31 not read
  EXPECT_FALSE(radar.Get_Calibration_State());
  // Here LRV and URV are the block's echo times converted to feet: 2400 -> 219.51 in -> 18.29 ft,
  // and 1100 -> 30 in -> 2.5 ft.
  EXPECT_NEAR(radar.Get_LRV(), 219.51 / 12, 1e-3);
  EXPECT_NEAR(radar.Get_URV(), 2.5, 1e-4);
}

TEST_F(Radar, FlatSegmentsAndEqualDacPointsStayFinite) {
  Identify();
  RadarBlock b;
  // All points at 1000 and equal DAC points give zero spans for every slope; the test only asks
  // that the derived values stay finite and the event still fires.
  b.e17 = b.e30 = b.e126 = b.e219 = 1000;
  b.dac20 = b.dac4 = 1;
  int raised = 0;
  radar.On_Command_125_Reply = [&] { ++raised; };
  Reply(125, b.bytes());
  EXPECT_EQ(raised, 1);
  const RadarSegments& s = radar.Get_Segments();
  for (float v : {s.ra, s.rb, s.r0a, s.r0b, s.r1a, s.r1b, s._ra, s._r0a, s._r1a}) {
    EXPECT_TRUE(std::isfinite(v));
  }
  EXPECT_TRUE(std::isfinite(radar.Get_I_FACTOR()));
  EXPECT_TRUE(std::isfinite(radar.Get_LimitUpper()));
  EXPECT_TRUE(std::isfinite(radar.CalculateInches(1500)));
  // With every point at 1000, any height maps back to that one echo time.
  EXPECT_EQ(radar.CalculateEchoTimeFromInches(100), 1000);
}

TEST_F(Radar, LossOfEchoStateFromTheLoopCurrent) {
  struct Case {
    int software;
    std::uint8_t loe;
    float current;
    bool state;
  };
  // The rows put the low alarm (LOE 1) between 3.59 and 3.7 mA on revision 1 and between 3.7 and
  // 3.81 mA on revision 2, and the high alarm (LOE 0) only at 22.0 mA, with 21.9 and 22.1 both
  // off.
  const Case cases[] = {
      {1, 1, 3.7f, false}, {2, 1, 3.7f, true},   {2, 1, 3.81f, false}, {1, 1, 3.59f, true},
      {2, 0, 22.0f, true}, {2, 0, 22.1f, false}, {2, 0, 21.9f, false},
  };
  for (const auto& c : cases) {
    // Identifying again switches the revision on the same radar for each row.
    Identify(c.software);
    radar.Set_LOE_mA(c.loe);
    Reply(2, Cat({F32(c.current), F32(50)}));
    EXPECT_EQ(radar.Get_LOE_State(), c.state)
        << c.software << " " << int(c.loe) << " " << c.current;
  }
  // Alarm off (240) keeps the state; a current that is no number too.
  radar.Set_LOE_mA(240);
  Reply(2, Cat({F32(22.0f), F32(50)}));
  // False is what the last row, 21.9 mA, left.
  EXPECT_FALSE(radar.Get_LOE_State());
  radar.Set_LOE_mA(0);
  Reply(2, Cat({F32(22.0f), F32(50)}));
  Reply(2, Cat({kNaN, F32(50)}));
  EXPECT_TRUE(radar.Get_LOE_State());
}

TEST_F(Radar, Command15AddsLowDielectricAndRangeEchoTimesAfterItsEvents) {
  Identify();
  Reply(125, RadarBlock{}.bytes());
  int lrvSeen = -1;
  radar.On_Command_15_Update = [&] { lrvSeen = radar.Get_EmptyTank_ET(); };
  // URV 2.5 ft = 30 in, LRV 10.5625 ft = 126.75 in.
  Reply(15, Cat({{0, 1, 44}, F32(2.5f), F32(10.5625f), F32(1.0f), {0, 0, 0}}));
  EXPECT_EQ(lrvSeen, 2000);  // still the block's value when the handlers ran
  // The echo times come from the calibration points: 30 in is the block's e30, 1100, and 126.75 in
  // its e126, 1800.
  EXPECT_EQ(radar.Get_FullTank_ET(), 1100);
  EXPECT_EQ(radar.Get_EmptyTank_ET(), 1800);
  // Low dielectric is set by this reply; the block had del4 0.
  EXPECT_EQ(radar.Get_LowDielectric(), 1);
}

TEST_F(Radar, SmallReaders) {
  Identify();
  std::vector<int> events;
  for (int n : {47, 48, 127, 128, 129, 130, 147, 148, 149}) {
    queue.AddCommandRec(0, n);  // keep the top busy
  }
  radar.On_Command_47_Reply = [&] { events.push_back(47); };
  radar.On_Command_48_Reply = [&] { events.push_back(48); };
  radar.On_Command_128_Reply = [&] { events.push_back(128); };
  radar.On_Command_130_Reply = [&] { events.push_back(130); };
  radar.On_Command_147_Reply = [&] { events.push_back(147); };
  radar.On_Command_148_Reply = [&] { events.push_back(148); };
  // Each reader takes its single data byte; 148 stores its byte without raising its event, as the
  // event list at the end checks.
  Reply(47, {1});
  EXPECT_EQ(radar.Get_LowDielectric(), 1);
  // The first byte of a 48 reply is the command status.
  Reply(48, {0x21, 1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(radar.Get_CommandStatus(), 0x21);
  Reply(128, {3});
  EXPECT_EQ(radar.Get_LOE_Time(), 3);
  Reply(130, {2});
  EXPECT_EQ(radar.Get_Antenna(), 2);
  Reply(147, {0xFE});
  EXPECT_EQ(radar.get_FlatTopEchoFilter(), 2);
  Reply(148, {9});
  EXPECT_EQ(radar.Get_BootCounter(), 9);
  Reply(149, {0x40});
  EXPECT_EQ(radar.Get_CommandStatus(), 0x40);
  EXPECT_EQ(events, (std::vector<int>{47, 48, 128, 130, 147}));
}

TEST_F(Radar, A48ReplyStillReportingMoreStatusQueuesNoFurther48) {
  Identify();
  queue.Populate(0);
  // Second status byte 0x10 on an ordinary reply puts a 48 at the front of the queue.
  Reply(1, Cat({{44}, F32(12.5f)}), 0, 0x10);
  ASSERT_EQ(QueuedCommands().front(), 48);
  // A 48 reply carrying the same bit must not queue another 48, so status reads don't repeat back
  // to back.
  Reply(48, Bytes(9, 0), 0, 0x10);
  EXPECT_NE(QueuedCommands().front(), 48);
}

TEST_F(Radar, PipeModeCheckNeedsTheExpectedEchoTimes) {
  Identify();
  radar.Set_EmptyTank_ET(2000);
  radar.Set_FullTank_ET(1100);
  int raised = 0;
  radar.On_Command_132_Reply = [&] { ++raised; };
  // Into a pipe: 2000 / 0.9363 = 2136.05 -> 2136 (0x0858); 1100 -> 1175 (0x0497).
  Reply(132, {0x08, 0x58, 0x08, 0x97, 0x04});
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(radar.Pipe_Status(), 1);
  // Out of it: 2000 x 0.9363 = 1872.6 -> 1873 (0x0751); 1100 -> 1029.93 -> 1030 (0x0406).
  Reply(132, {0x00, 0x51, 0x07, 0x06, 0x04});
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(radar.Pipe_Status(), 0);
  Reply(132, {0x08, 0x58, 0x08, 0x98, 0x04});  // one count off
  EXPECT_EQ(raised, 2);
  // A mismatch raises nothing and leaves the previous pipe state.
  EXPECT_EQ(radar.Pipe_Status(), 1);
}

TEST_F(Radar, Command123CarriesTheLowDielectricByteAtAddress125) {
  Identify();
  // The fifth argument, 1, is the byte written; the data goes out as address 125, length 1, value
  // 1.
  radar.SendCommand_byValue(123, "", "", 0, 1, 0, 0);
  EXPECT_TRUE(radar.Get_Cmd_Completed());
  // Frame byte 6 is the command number and byte 7 the data count.
  EXPECT_EQ(channel.lastFrame()[6], 123);
  EXPECT_EQ(channel.lastData(), (Bytes{125, 1, 1}));
}

TEST_F(Radar, BlockWritesLayouts) {
  Identify();
  Reply(125, RadarBlock{}.bytes());
  // Sets the tag, descriptor and date that the block writes copy; the date bytes 5, 3, 121
  // reappear in step 4.
  Reply(13, Cat({Bytes(6, 0x20 << 2), Bytes(12, 0), {5, 3, 121}}));
  const RadarSegments& s = radar.Get_Segments();
  const RadarSegments& p = radar.Get_Pipe_Segments();
  auto floats = [](std::initializer_list<float> v) {
    Bytes b;
    for (float f : v)
      b = Cat({b, F32(f)});
    return b;
  };
  struct Case {
    int step;
    Bytes expected;  // step, address, length, payload
  };
  Bytes ltag(32, 0);
  const std::string webAddress = radar.Get_LongTag();
  std::copy(webAddress.begin(), webAddress.end(), ltag.begin());
  // Each step writes at the address where the previous one ended: 46 + 3 = 49, 52 + 5 = 57, 57 +
  // 12 = 69, and on through 198 + 12 = 210.
  const Case cases[] = {
      {4, {4, 46, 3, 5, 3, 121}},
      {5, Cat({{5, 52, 5, 44}, F32(18.0f)})},
      {6, Cat({{6, 57, 12}, floats({0.0f, radar.Get_URV(), radar.Get_LRV()})})},
      {7, Cat({{7, 69, 8}, F32(1.0f), {0, 0, 0, 1}})},
      {8, Cat({{8, 77, 13, 44, 250, 250, 250, 5, 250, 250, 250, 250}, F32(1.0f)})},
      {9, Cat({{9, 90, 32}, ltag})},
      {10, {10, 122, 7, 0, 0, 1, 44, 0, 0, 0}},
      {11, Cat({{11, 129, 12}, floats({radar.Get_I_FACTOR(), radar.Get_I_PERCENT(), s.ra})})},
      {12, Cat({{12, 141, 12}, floats({s.rb, s.r0a, s.r0b})})},
      {13, Cat({{13, 153, 12}, floats({s.r1a, s.r1b, s._ra})})},
      {14, Cat({{14, 165, 8}, floats({s._r0a, s._r1a})})},
      {15, Cat({{15, 174, 12}, floats({p.ra, p.rb, p.r0a})})},
      {16, Cat({{16, 186, 12}, floats({p.r0b, p.r1a, p.r1b})})},
      {17, Cat({{17, 198, 12}, floats({p._ra, p._r0a, p._r1a})})},
      {18, {14, 173, 1, 1}},
  };
  for (const auto& c : cases) {
    radar.Cmd_150(c.step);
    EXPECT_EQ(channel.lastFrame()[6], 150) << c.step;
    EXPECT_EQ(channel.lastFrame()[7], c.expected.size()) << c.step;
    EXPECT_EQ(channel.lastData(), c.expected) << c.step;
    // Step 18 sends 14 as its first byte, with length 1 at 173, so the recorded command is the
    // payload's first byte, not the step argument.
    EXPECT_EQ(radar.Get_last_command_sent(), c.expected[0]) << c.step;
    EXPECT_EQ(radar.Get_Bytes_Sent(), c.expected[2]) << c.step;
  }
  // The packed steps: sizes and addresses.
  for (auto [step, count, address] : {std::tuple{1, 28, 3}, {2, 9, 28}, {3, 15, 34}}) {
    radar.Cmd_150(step);
    EXPECT_EQ(channel.lastFrame()[7], count) << step;
    EXPECT_EQ(channel.lastData()[1], address) << step;
  }
  radar.Cmd_150(1);
  EXPECT_EQ(channel.lastData()[3], 0);  // the byte before the message
  const auto sent = channel.sent.size();
  // Steps outside 1 to 18 send nothing.
  radar.Cmd_150(19);
  radar.Cmd_150(0);
  EXPECT_EQ(channel.sent.size(), sent);

  // 152 follows the same layout: a leading byte, address 108, length 8, then eight payload bytes.
  radar.Cmd_152();
  EXPECT_EQ(channel.lastFrame()[6], 152);
  EXPECT_EQ(channel.lastData(),
            (Bytes{99, 108, 8, 0x03, 0x0A, 0x82, 0x07, 0x2C, 0x04, 0x97, 0x04}));
  radar.Cmd_151_Reload_HART();
  EXPECT_EQ(channel.lastFrame()[6], 151);
  EXPECT_EQ(channel.lastFrame()[7], 0);
}

TEST_F(Radar, BlockWriteRepliesMustEchoTheRequestOnNewerFirmware) {
  // Revision 1 takes any 150 reply; revision 2 raises the event only for a reply that echoes the
  // request's first Bytes_Sent bytes.
  for (int software : {1, 2}) {
    Identify(software);
    int raised = 0;
    radar.On_Command_150_Reply = [&] { ++raised; };
    radar.Cmd_150(10);
    const Bytes request = channel.lastData();
    Reply(150, request);
    Bytes wrong = request;
    wrong[5] ^= 1;  // inside the first Bytes_Sent bytes
    Reply(150, wrong);
    // A rejected reply leaves the sub-command at the step that was sent.
    EXPECT_EQ(radar.Get_SubCommand(), 10);
    EXPECT_EQ(raised, software == 1 ? 2 : 1) << software;
  }
}

class Ultrasonic : public HartFixture {
 protected:
  THART_Ultrasonic us{&channel, 0, queue};
};

TEST_F(Ultrasonic, ConfigurationBlock) {
  Identify();
  struct Case {
    std::uint8_t code;
    const char* text;
    int frequency, samples;
  };
  // Code 60 is the one whose text differs from its code: it reads as 69 kHz.
  const Case cases[] = {{25, "25 kHz", 25, 1950},   {45, "45 kHz", 45, 1300},
                        {51, "51 kHz", 51, 1300},   {80, "80 kHz", 80, 325},
                        {148, "148 kHz", 148, 325}, {60, "69 kHz", 69, 650}};
  for (const auto& c : cases) {
    Reply(125, Cat({{c.code, 7, 9, 0x6B, 3, 4, 2, 0, 3, 11}, Bytes(4, 0), F32(61.5f)}));
    EXPECT_EQ(us.Get_FrequencyStr(), c.text);
    EXPECT_EQ(us.Get_Frequency(), c.frequency);
    EXPECT_EQ(us.Get_Profile_Samples(), c.samples);
  }
  // FC is appended only when its byte is nonzero, as the second block below shows.
  EXPECT_EQ(us.Get_Firmware_String(), "4.2  FC:3");
  EXPECT_EQ(us.Get_Ultrasonic_Burst_Power(), 7);
  EXPECT_EQ(us.Get_Ultrasonic_Filter(), 9);
  EXPECT_TRUE(us.Get_Vaporize_Liquid());
  EXPECT_EQ(us.Get_20Ma_Blanking(), 1);
  EXPECT_TRUE(us.Get_Button_Enabled());
  EXPECT_TRUE(us.Get_Ultrasonic_Solid_Liquid_Material_Enabled());
  EXPECT_EQ(us.Get_LOE_mA(), 1);
  EXPECT_EQ(us.Get_LOE_Time(), 3);
  EXPECT_EQ(us.Get_Ultrasonic_Max_Temperature(), 61.5f);
  // The flag byte 0x40 with most other bytes zero turns the alarm off (240) and drops the FC
  // suffix.
  Reply(125, Cat({{25, 0, 0, 0x40, 0, 4, 2, 0, 0, 0}, Bytes(4, 0), F32(0)}));
  EXPECT_EQ(us.Get_LOE_mA(), 240);
  EXPECT_EQ(us.Get_Firmware_String(), "4.2");
}

TEST_F(Ultrasonic, StatusBitsOf48AndNoSecond48) {
  Identify();
  queue.Populate(0);
  queue.AddCommandRec(0, 48);
  int raised = 0;
  us.On_Command_48_Reply = [&] { ++raised; };
  Reply(48, {0x0F, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0x10);
  EXPECT_TRUE(us.Get_LOE_State());
  EXPECT_TRUE(us.Get_EchoTimeOut_State());
  EXPECT_TRUE(us.Get_Noise_State());
  EXPECT_TRUE(us.Get_Temperature_Sensor_Failed_State());
  EXPECT_EQ(raised, 1);
  // The 48 added above was taken by its reply and no new one was queued despite the 0x10 bit.
  EXPECT_EQ(QueuedCommands(), (std::vector<int>{1, 2, 255}));
}

TEST_F(Ultrasonic, OptionReaders) {
  Identify();
  // 40 and 140 both set the fixed current; 140's extra byte is its on/off state.
  Reply(40, F32(12.0f));
  EXPECT_EQ(us.Get_Fixed_Current(), 12.0f);
  Reply(140, Cat({F32(4.0f), {1}}));
  EXPECT_EQ(us.Get_Fixed_Current(), 4.0f);
  EXPECT_EQ(us.Get_Fixed_Current_State(), 1);
  Reply(137, F32(70.0f));
  EXPECT_EQ(us.Get_Ultrasonic_Max_Temperature(), 70.0f);
  // A byte of 2 counts as true, not only 1.
  Reply(160, {2});
  EXPECT_TRUE(us.Get_Vaporize_Liquid());
  // 161 carries the material flag, filter and burst power in that order.
  Reply(161, {0, 4, 5});
  EXPECT_FALSE(us.Get_Ultrasonic_Solid_Liquid_Material_Enabled());
  EXPECT_EQ(us.Get_Ultrasonic_Filter(), 4);
  EXPECT_EQ(us.Get_Ultrasonic_Burst_Power(), 5);
  Reply(127, {0});
  EXPECT_EQ(us.Get_LOE_mA(), 0);
  // Radar-only replies do nothing here.
  Reply(130, {2});
  EXPECT_EQ(us.Get_Antenna(), 0);
  EXPECT_EQ(us.CalculateEchoTimeFromInches(100), 0);
}

TEST(Models, StartUpOrderThroughTheQueue) {
  ManualScheduler scheduler;
  TCommandQueue queue{&FixedNow};
  FakeChannel channel{scheduler};
  THART_Radar_Alpha radar{&channel, 0, queue};
  // Takes each command the queue hands out and marks it replied, so the next one comes up.
  auto handOut = [&](int count) {
    std::vector<int> order;
    THART_Queued_Command_Record r;
    for (int i = 0; i < count; ++i) {
      queue.NextCommand(0, r);
      order.push_back(r.Command);
      queue.Command_Reply(0, r.Command);
    }
    return order;
  };
  queue.Populate(0);
  // The radar's list starts with 0 and its 125 block, runs through 14, 15 and the rest, and ends
  // with 136, after which the routine 1 and 2 repeat.
  radar.Start_HART_Communication();
  EXPECT_EQ(radar.Get_StartUpCommandCount(), 11);
  EXPECT_EQ(handOut(15), (std::vector<int>{0, 125, 14, 15, 1, 2, 12, 13, 7, 20, 136, 1, 2, 1, 2}));
  // A second model on the same queue and tank; its list puts 48 second and 125 after 15, and has
  // no 136.
  THART_Ultrasonic us{&channel, 0, queue};
  us.Start_HART_Communication();
  EXPECT_EQ(us.Get_StartUpCommandCount(), 10);
  EXPECT_EQ(handOut(13), (std::vector<int>{0, 48, 14, 15, 125, 1, 2, 12, 13, 7, 20, 1, 2}));
}

TEST(Models, MenusAndDescriptions) {
  ManualScheduler scheduler;
  TCommandQueue queue{&FixedNow};
  FakeChannel channel{scheduler};
  auto items = [](THART_Base& s) {
    std::vector<int> on;
    // Items 0 to 101 are probed; the lists hold the enabled ones.
    for (int i = 0; i <= 101; ++i) {
      if (s.Get_Menu_Item(i)) on.push_back(i);
    }
    return on;
  };
  for (int software : {1, 2}) {
    THART_Radar_Alpha radar{&channel, 0, queue};
    Identity id;
    id.softwareRevision = static_cast<std::uint8_t>(software);
    channel.Deliver(IdentityReply(id));
    radar.Select_Device_Menu_Functionality();
    EXPECT_EQ(items(radar), software == 1 ? (std::vector<int>{1, 2, 3, 6})
                                          : (std::vector<int>{1, 2, 3, 6, 12, 13}));
    // The frequency text is set by hand here; ChooseModel and CreateModel supply it otherwise.
    radar.Set_FrequencyStr("26 GHz");
    channel.Deliver(LongReply(id.address(), 125, RadarBlock{}.bytes()));
    // The range is the block's upper limit in whole feet, 18, and low dielectric is OFF with del4
    // 0.
    EXPECT_EQ(radar.Sensor_Description(), "26 GHz Radar  Range: 18 Feet  Low Dielectric: OFF");
  }
  THART_Ultrasonic us{&channel, 0, queue};
  us.Select_Device_Menu_Functionality();
  EXPECT_EQ(items(us), (std::vector<int>{1, 3, 5, 7, 8, 10, 11}));
  Identity id;
  // The device type that ChooseModel maps to the ultrasonic model.
  id.deviceType = 0xE281;
  channel.Deliver(IdentityReply(id));
  channel.Deliver(LongReply(id.address(), 14, Cat({{0, 0, 0, 44}, F32(12.5f), F32(0), F32(1)})));
  channel.Deliver(LongReply(id.address(), 125, Cat({{60}, Bytes(13, 0), F32(0)})));
  // A 12.5 limit in unit 44 prints as 12 Feet.
  EXPECT_EQ(us.Sensor_Description(), "69 kHz Ultrasonic   Range: 12 Feet");
  // Limits in a metric unit name the range as one number in it, as a units change leaves them.
  channel.Deliver(LongReply(id.address(), 14, Cat({{0, 0, 0, 45}, F32(9.144f), F32(0), F32(1)})));
  EXPECT_EQ(us.Sensor_Description(), "69 kHz Ultrasonic   Range: 9.144 m");
  channel.Deliver(LongReply(id.address(), 14, Cat({{0, 0, 0, 48}, F32(914.4f), F32(0), F32(1)})));
  EXPECT_EQ(us.Sensor_Description(), "69 kHz Ultrasonic   Range: 914.4 cm");
  // A session with no model has no description and reports low dielectric 0.
  THART_Base generic{&channel, 0, queue};
  EXPECT_EQ(generic.Sensor_Description(), "");
  EXPECT_EQ(generic.Get_LowDielectric(), 0);
}

TEST(Models, ChoiceFromTheIdentity) {
  struct Case {
    int manufacturer, type, software, deviceRev, hardware;
    SensorModel model;
    const char* frequency;
  };
  // The radar type needs device revision 0 with software 2 and hardware 2 (26 GHz) or software 1
  // and hardware 0 (6 GHz); the other radar rows are unsupported, the ultrasonic type is taken at
  // any revision, and another manufacturer is reported even with the radar type.
  const Case cases[] = {
      {0x605A, 0xE1B6, 2, 0, 2, SensorModel::Radar, "26 GHz"},
      {0x605A, 0xE1B6, 1, 0, 0, SensorModel::Radar, "6 GHz"},
      {0x605A, 0xE1B6, 3, 0, 2, SensorModel::UnsupportedRadar, ""},
      {0x605A, 0xE1B6, 2, 1, 2, SensorModel::UnsupportedRadar, ""},
      {0x605A, 0xE1B6, 2, 0, 1, SensorModel::UnsupportedRadar, ""},
      {0x605A, 0xE1B6, 2, 0, 3, SensorModel::UnsupportedRadar, ""},
      {0x605A, 0xE281, 9, 4, 7, SensorModel::Ultrasonic, ""},
      {0x605A, 0x1234, 2, 0, 2, SensorModel::Unsupported, ""},
      {0x0026, 0xE1B6, 2, 0, 2, SensorModel::OtherManufacturer, ""},
  };
  for (const auto& c : cases) {
    const ModelChoice m = ChooseModel(c.manufacturer, c.type, c.software, c.deviceRev, c.hardware);
    EXPECT_EQ(m.model, c.model) << c.type << " " << c.software << c.deviceRev << c.hardware;
    EXPECT_EQ(m.frequency, c.frequency);
  }
  EXPECT_EQ(ModelName(SensorModel::UnsupportedRadar), "unsupported");
}

TEST(Models, TheModelTakesOverChannelDebugHookAndPollingAddress) {
  ManualScheduler scheduler;
  TCommandQueue queue{&FixedNow};
  FakeChannel channel{scheduler};
  THART_Base generic{&channel, 0, queue};
  generic.Set_SensorPollingAddress(7);
  int debug = 0;
  generic.On_Debug = [&](Msg_t, int, int) { ++debug; };
  channel.Deliver(IdentityReply(Identity{}));
  // CreateModel moves the generic session's channel into the model, which keeps the polling
  // address and the On_Debug hook.
  auto model = CreateModel(ChooseModel(generic), generic);
  ASSERT_NE(model, nullptr);
  EXPECT_NE(dynamic_cast<THART_Radar_Alpha*>(model.get()), nullptr);
  EXPECT_EQ(model->Get_FrequencyStr(), "26 GHz");
  EXPECT_EQ(model->Get_SensorTechnology(), 1);
  EXPECT_EQ(model->Get_SensorPollingAddress(), 7);
  EXPECT_EQ(generic.Get_Comm_Channel(), nullptr);
  EXPECT_EQ(model->Get_Comm_Channel(), &channel);
  // This identity reply reaches only the model; a debug count of 2 shows the hook fired once
  // through each session.
  channel.Deliver(IdentityReply(Identity{}));
  EXPECT_EQ(debug, 2);
  EXPECT_EQ(model->Get_DeviceID(), "123456");
}

}  // namespace
}  // namespace tv::test
