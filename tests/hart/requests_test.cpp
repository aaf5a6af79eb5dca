/*
 * Checks the data each command puts in its request, framed by the session's SendCommand_byValue. A
 * fixture helper captures the last sent frame, checks its command byte, byte count and XOR
 * checksum, and returns the count plus data. Tables cover universal, common-practice and
 * device-specific layouts, commands with no layout, values taken from session setters, and the
 * queued path. A second suite checks that the command table is strictly ordered by number, that
 * FindCommand returns each row's own address, and that unknown numbers give nullptr.
 */
#include <cmath>

#include "hart/command_table.h"
#include "hart_fixture.h"

namespace tv::test {
namespace {

class Requests : public HartFixture {
 protected:
  void SetUp() override { Identify(); }

  // Sends one command by value and returns its byte count and data bytes, or nullopt when the
  // session framed nothing.
  std::optional<Bytes> Send(int command, const std::string& s1 = "", const std::string& s2 = "",
                            TDateTime date = 0, int b = 0, float h = 0, float l = 0) {
    // Whether a frame went out is judged by the channel's sent list growing; an unchanged list
    // means nothing was framed, and Get_Cmd_Completed must then be false.
    const auto before = channel.sent.size();
    hart.SendCommand_byValue(static_cast<std::uint8_t>(command), s1, s2, date, b, h, l);
    if (channel.sent.size() == before) {
      EXPECT_FALSE(hart.Get_Cmd_Completed()) << command;
      return std::nullopt;
    }
    EXPECT_TRUE(hart.Get_Cmd_Completed()) << command;
    const Bytes& f = channel.lastFrame();
    // Six bytes precede the command; with the count at index 7 and one trailing checksum, data
    // length is size - 9 (six leading bytes, command, count, checksum).
    EXPECT_EQ(f[6], command);
    EXPECT_EQ(f[7], f.size() - 9) << command;  // byte count matches the data
    // The checksum is the XOR of the other bytes, so XOR over the whole frame is zero.
    EXPECT_EQ(Xor(f), 0) << command;
    // The returned bytes start at the byte count and stop before the checksum.
    return Bytes(f.begin() + 7, f.end() - 1);
  }
};

TEST_F(Requests, UniversalAndCommonPracticeLayouts) {
  const TDateTime march5 = EncodeDateTime(2021, 3, 5, 14, 0, 0);
  struct Case {
    int command;
    std::string s1, s2;
    TDateTime date;
    int b;
    float h, l;
    Bytes expected;  // byte count, then data
  };
  // Multi-byte integers and floats go big-endian: 0x123456 gives 12 34 56 and 10.0f gives 41 20 00
  // 00; commands 35 and 44 keep only b's low byte, e.g. 0x12C gives 0x2C.
  const Case cases[] = {
      {1, "", "", 0, 0, 0, 0, {0}},
      {48, "", "", 0, 0, 0, 0, {0}},
      {17, "ab", "", 0, 0, 0, 0,
       Cat({{24}, {0x04, 0x28, 0x20, 0x82, 0x08, 0x20}, Bytes{}})},  // checked in full below
      {19, "", "", 0, 0x123456, 0, 0, {3, 0x12, 0x34, 0x56}},
      {34, "", "", 0, 0, 10.0f, 0, {4, 0x41, 0x20, 0x00, 0x00}},
      {40, "", "", 0, 0, 4.0f, 0, Cat({{4}, F32(4.0f)})},
      {35, "", "", 0, 0x12C, 1.5f, 20.0f, Cat({{9, 0x2C}, F32(1.5f), F32(20.0f)})},
      {44, "", "", 0, 0x12F, 0, 0, {1, 0x2F}},
      {47, "", "", 0, 1, 0, 0, {1, 1}},
      {59, "", "", 0, 7, 0, 0, {1, 7}},
      {18, "tag", "desc", march5, 0, 0, 0, {}},
  };
  for (const auto& c : cases) {
    const auto got = Send(c.command, c.s1, c.s2, c.date, c.b, c.h, c.l);
    ASSERT_TRUE(got.has_value()) << c.command;
    if (c.command == 17) {
      // Count byte plus 24 data bytes; after the first seven, the remaining 18 are checked as six
      // three-byte groups from index 7 to 24.
      ASSERT_EQ(got->size(), 25u);
      EXPECT_EQ(Bytes(got->begin(), got->begin() + 7), c.expected);
      for (std::size_t i = 7; i < 25; i += 3) {  // the rest is spaces: 0x82 0x08 0x20 per group
        EXPECT_EQ(
            Bytes(got->begin() + static_cast<long>(i), got->begin() + static_cast<long>(i) + 3),
            (Bytes{0x82, 0x08, 0x20}));
      }
    } else if (c.command == 18) {
      ASSERT_EQ(got->size(), 22u);
      EXPECT_EQ((*got)[0], 21);
      // The date ends the data as day, month and year less 1900: 5 March 2021 gives 5, 3, 121, the
      // same triple the session's date getters return after sending.
      EXPECT_EQ(Bytes(got->end() - 3, got->end()), (Bytes{5, 3, 121}));
      EXPECT_EQ(std::tuple(hart.Get_HART_Day(), hart.Get_HART_month(), hart.Get_HART_year()),
                std::tuple(5, 3, 121));
    } else {
      EXPECT_EQ(*got, c.expected) << c.command;
    }
  }
}

TEST_F(Requests, Command6HasOneByteWithATextAndTwoWithout) {
  hart.Set_PollingAddress(9);
  // With a text only the polling address set just before is sent; without one a second byte, 1,
  // follows it.
  EXPECT_EQ(Send(6, "x"), (Bytes{1, 9}));
  EXPECT_EQ(Send(6, ""), (Bytes{2, 9, 1}));
}

TEST_F(Requests, Command22SendsThe32LowBytesOfTheText) {
  const std::string forty(40, 'q');
  const auto longOne = Send(22, forty);
  ASSERT_TRUE(longOne);
  // A longer text is cut to its first 32 bytes; a shorter one is padded with zero bytes up to 32.
  EXPECT_EQ(*longOne, Cat({{32}, Bytes(32, 'q')}));
  const auto shortOne = Send(22, "abc");
  EXPECT_EQ(*shortOne, Cat({{32, 'a', 'b', 'c'}, Bytes(29, 0)}));
}

TEST_F(Requests, CommandsWithoutALayoutSendNothing) {
  // Each of these numbers frames nothing, so Send returns nullopt.
  for (int command : {4,   5,   21,  23,  33,  39,  41,  43,  45,  46,  49,  58, 60,
                      121, 122, 123, 138, 150, 151, 152, 153, 198, 201, 205, 255}) {
    EXPECT_FALSE(Send(command).has_value()) << command;
  }
}

TEST_F(Requests, DeviceSpecificLayouts) {
  struct Case {
    int command, b;
    float h, l;
    Bytes expected;
  };
  // Single-byte layouts keep only b's low byte: 0x101 gives 0x01 for command 127.
  const Case cases[] = {
      {125, 0, 0, 0, {0}},
      {148, 0, 0, 0, {0}},
      {127, 0x101, 0, 0, {1, 0x01}},
      {133, 170, 0, 0, {1, 0xAA}},
      {134, 170, 0, 0, {1, 0xAA}},
      {124, 3, 0, 0, {1, 3}},
      {141, 4, 0, 0, {1, 4}},
      {200, 0, 0, 0, {1, 0}},
      {132, 11, 1002.5f, 1001.5f, {5, 11, 0xEA, 0x03, 0xEA, 0x03}},  // halves to even: 1002, 1002
      // Echo times out of their 16-bit field are held to its limits.
      {132, 1, 1e20f, -3.0f, {5, 1, 0x00, 0x00, 0xFF, 0xFF}},
      {132, 1, 65535.4f, NAN, {5, 1, 0x00, 0x00, 0xFF, 0xFF}},
      {132, 1, 65534.5f, 70000.0f, {5, 1, 0xFF, 0xFF, 0xFE, 0xFF}},
      {140, 1, 12.0f, 0, Cat({{5}, F32(12.0f), {1}})},
      {203, 10, 0, 0, {1, 10}},
      {204, 10, 0, 0, {1, 10}},
  };
  // For 132 the data are b, then l, then h, each rounded half-to-even into a little-endian 16-bit
  // field: l = 65534.5 gives FE FF (65534), h = 70000 is held at FF FF, and NaN gives 00 00.
  for (const auto& c : cases) {
    EXPECT_EQ(Send(c.command, "", "", 0, c.b, c.h, c.l), c.expected) << c.command;
  }
}

TEST_F(Requests, Command126SendsTheRangeEchoTimesPipeCorrectedWhenInAPipe) {
  hart.Set_EmptyTank_ET(1100);
  hart.Set_FullTank_ET(300);
  // Empty-tank then full-tank echo times go as little-endian 16-bit values before b and the two
  // floats: 1100 is 4C 04 and 300 is 2C 01.
  EXPECT_EQ(Send(126, "", "", 0, 2, 1.0f, 2.0f),
            Cat({{13, 0x4C, 0x04, 0x2C, 0x01, 2}, F32(1.0f), F32(2.0f)}));
  // In a pipe the corrected 1175 and 320 go out as 97 04 and 40 01.
  hart.Set_Pipe_Status(1);
  // 1100 / 0.9363 = 1174.84 -> 1175; 300 / 0.9363 = 320.41 -> 320
  EXPECT_EQ(Send(126, "", "", 0, 2, 1.0f, 2.0f),
            Cat({{13, 0x97, 0x04, 0x40, 0x01, 2}, F32(1.0f), F32(2.0f)}));
}

TEST_F(Requests, Command126HoldsEchoTimesToTheirField) {
  hart.Set_EmptyTank_ET(1'000'000'000);  // what an absurd distance gives
  hart.Set_FullTank_ET(-1'000'000'000);
  // The huge value is held at 65535 (FF FF) and the negative one at 0 (00 00).
  EXPECT_EQ(Send(126, "", "", 0, 2, 1.0f, 2.0f),
            Cat({{13, 0xFF, 0xFF, 0x00, 0x00, 2}, F32(1.0f), F32(2.0f)}));
}

TEST_F(Requests, MoonwispWritesTakeTheirValuesFromTheRecord) {
  hart.set_Moonwisp_flag(0xA0);
  hart.set_Moonwisp_SerialNumber(0x01020304);
  hart.set_Moonwisp_HH(13);
  hart.set_Moonwisp_MM(45);
  hart.set_Moonwisp_data_logging(true);
  hart.set_Moonwisp_max_logged_mearurements(0x1234);
  // The serial number goes big-endian after the flag; 203 sends b, hour, minute; 204 sends b,
  // logging as 1, and the maximum count big-endian as 12 34.
  EXPECT_EQ(Send(202), (Bytes{5, 0xA0, 1, 2, 3, 4}));
  EXPECT_EQ(Send(203, "", "", 0, 1), (Bytes{3, 1, 13, 45}));
  EXPECT_EQ(Send(204, "", "", 0, 1), (Bytes{4, 1, 1, 0x12, 0x34}));
}

TEST_F(Requests, ResetCalibrationClearsTheFlagByte) {
  hart.Cmd_Reset_calibration();
  // This call frames command 123 itself, with no values from the caller.
  EXPECT_EQ(channel.lastFrame()[6], 123);
  EXPECT_EQ(channel.lastData(), (Bytes{173, 1, 0}));
}

TEST_F(Requests, TheQueuedPathUsesTheRecordsArguments) {
  queue.AddCommand(0, 35, "", "", 0, 45, 2.0f, 9.0f);
  hart.Send_Next_Queued_Command();
  EXPECT_EQ(channel.lastData(), Cat({{45}, F32(2.0f), F32(9.0f)}));
  // The queued record supplies b and both floats, and sending it once raises Send_Count to 1.
  EXPECT_EQ(hart.Get_Queued_Command_Record().Send_Count, 1);
}

}  // namespace
}  // namespace tv::test

namespace tv {
namespace {

// Each command once, in number order, and found by its number.
TEST(CommandTable, EachCommandOnceInOrderAndFoundByItsNumber) {
  const std::span<const CommandRow> rows = CommandTable();
  // Strictly increasing numbers prove that no command appears twice.
  for (std::size_t i = 1; i < rows.size(); ++i)
    EXPECT_LT(rows[i - 1].Number, rows[i].Number) << rows[i].Number;
  for (const CommandRow& row : rows) {
    // FindCommand must return a pointer to the table's own row, not to a copy.
    EXPECT_EQ(FindCommand(row.Number), &row);
    // A request carries no data or its operation byte, never both.
    EXPECT_FALSE(row.NoData && row.OperationByte) << row.Number;
  }
  // Numbers without a row, including -1 and 255, give nullptr.
  EXPECT_EQ(FindCommand(4), nullptr);
  EXPECT_EQ(FindCommand(-1), nullptr);
  EXPECT_EQ(FindCommand(255), nullptr);
}

}  // namespace
}  // namespace tv
