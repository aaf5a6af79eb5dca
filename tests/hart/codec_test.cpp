/*
 * Checks the HART codec through HartFixture. Requests built by SendCommand_byValue and SendBytes
 * are read back from channel.sent. Replies handed to channel.Deliver set the identity, preamble
 * count, polling address and error that the tests read from hart. Short frames carry the polling
 * address; long frames carry the long address learned from the identity reply. Long replies from
 * another address, or with the master bit clear, are dropped, while the burst bit is ignored.
 */
#include "hart_fixture.h"

namespace tv::test {
namespace {

using Codec = HartFixture;

TEST_F(Codec, CommandZeroIsTheFiveByteShortFrameAtThePollingAddress) {
  hart.Set_SensorPollingAddress(5);
  hart.SendCommand_byValue(0, "", "", 0, 0, 0, 0);
  ASSERT_EQ(channel.sent.size(), 1u);
  EXPECT_EQ(channel.sent[0].preamble, std::string(5, '\xFF'));
  // The last byte 0x87 is the XOR of 0x02, 0x85 and the two zeros, where 0x85 is polling address 5
  // with bit 7 set.
  EXPECT_EQ(channel.sent[0].frame, (Bytes{0x02, 0x85, 0x00, 0x00, 0x87}));
  EXPECT_TRUE(hart.Get_Cmd_Completed());
}

TEST_F(Codec, UntilIdentifiedTheLongHeaderIsSixZeroBytes) {
  hart.SendCommand_byValue(1, "", "", 0, 0, 0, 0);
  // Before any identity reply the address is six zeros; with command 1 and a zero count, the XOR
  // checksum is 1.
  EXPECT_EQ(channel.lastFrame(), (Bytes{0, 0, 0, 0, 0, 0, 1, 0, 1}));
}

TEST_F(Codec, IdentityReplyGivesTheLongAddressAndTheIdentity) {
  identity.pollingAddress = 3;
  identity.preambles = 7;
  ASSERT_TRUE(channel.Deliver(IdentityReply(identity)));
  EXPECT_EQ(hart.Get_Cmd(), 0);
  // Its last four bytes are the identity's device type low byte 0xB6 and the id 12 34 56.
  EXPECT_EQ(hart.Get_Long_Address_array(),
            (std::array<std::uint8_t, 6>{0x82, 0xA1, 0xB6, 0x12, 0x34, 0x56}));
  EXPECT_EQ(hart.Get_Manufacture(), 0x605A);
  EXPECT_EQ(hart.Get_Manufacture_Str(), "605A");
  // 57782 is 0xE1B6, the same type Get_DeviceType_Str shows.
  EXPECT_EQ(hart.Get_DeviceType(), 57782);
  EXPECT_EQ(hart.Get_DeviceType_Str(), "E1B6");
  EXPECT_EQ(hart.Get_DeviceID(), "123456");
  EXPECT_EQ(hart.Get_URevision(), 7);
  EXPECT_EQ(hart.Get_SoftwareRevision_Str(), "2");
  EXPECT_EQ(hart.Get_HardwareRevision(), 2);
  EXPECT_EQ(hart.Get_DeviceRevision(), 0);
  EXPECT_EQ(hart.Get_PollingAddress(), 3);
  EXPECT_EQ(hart.Get_Preamble(), 7);
  // The preamble count reported here does not change what we send.
  EXPECT_EQ(hart.Get_PreambleStr(), std::string(5, '\xFF'));

  hart.SendCommand_byValue(13, "", "", 0, 0, 0, 0);
  // Once identified, requests use that long address; the checksum is the XOR of the six address
  // bytes and the command, and the zero count adds nothing.
  EXPECT_EQ(channel.lastFrame(), (Bytes{0x82, 0xA1, 0xB6, 0x12, 0x34, 0x56, 13, 0,
                                        0x82 ^ 0xA1 ^ 0xB6 ^ 0x12 ^ 0x34 ^ 0x56 ^ 13}));
}

TEST_F(Codec, ShortRepliesWithEitherDelimiterAreCommandZeroWhateverTheirCommandByte) {
  for (std::uint8_t delimiter : {0x04, 0x06}) {
    int raised = 0;
    hart.On_Command_0_Reply = [&] { ++raised; };
    identity.id = {0, 0, delimiter};
    // Each reply carries command byte 13, yet it is handled as command 0 and raises
    // On_Command_0_Reply once; the id's last byte is set to the delimiter, so each pass yields a
    // different DeviceID.
    ASSERT_TRUE(channel.Deliver(IdentityReply(identity, delimiter, 13))) << int(delimiter);
    EXPECT_EQ(hart.Get_Cmd(), 0);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(hart.Get_DeviceID(), delimiter == 4 ? "000004" : "000006");
  }
}

TEST_F(Codec, AfterACommand59ReplyEveryRequestCarriesThatManyPreambles) {
  Identify();
  // A command 59 reply with data 7 sets the preamble count; both a long request and command 0 then
  // go out with seven 0xFF bytes.
  ASSERT_TRUE(Reply(59, {7}));
  EXPECT_EQ(hart.Get_Preamble(), 7);
  hart.SendCommand_byValue(1, "", "", 0, 0, 0, 0);
  EXPECT_EQ(channel.sent.back().preamble, std::string(7, '\xFF'));
  hart.SendCommand_byValue(0, "", "", 0, 0, 0, 0);
  EXPECT_EQ(channel.sent.back().preamble, std::string(7, '\xFF'));
}

TEST_F(Codec, SendBytesFramesARawRequest) {
  Identify();
  const Bytes raw{0, 161, 3, 0xAA, 4, 9};
  hart.SendBytes(raw);
  EXPECT_EQ(channel.lastData(), (Bytes{0xAA, 4, 9}));
  // raw[1] becomes the command after the six address bytes and raw[2] the count, the last three
  // bytes are the data, and a zero XOR over the frame shows its checksum balances.
  EXPECT_EQ(channel.lastFrame()[6], 161);
  EXPECT_EQ(channel.lastFrame()[7], 3);
  EXPECT_EQ(Xor(channel.lastFrame()), 0);
}

TEST_F(Codec, ALongReplyFromAnotherAddressIsDroppedAsIncorrect) {
  Identify();
  int raised = 0;
  hart.On_Command_1_Reply = [&] { ++raised; };
  struct Case {
    const char* what;
    std::uint8_t masterBit;
    Address address;
  };
  Address ours = identity.address();
  const Case cases[] = {
      {"secondary master", 0x00, ours},
      {"secondary master, burst bit set", 0x40, ours},
      {"other device id", 0x80, Address{0xE1B6, {0x12, 0x34, 0x57}}},
      {"other device id, burst bit set", 0xC0, Address{0xE1B6, {0x12, 0x34, 0x57}}},
      {"other device type", 0x80, Address{0xE1B7, {0x12, 0x34, 0x56}}},
  };
  for (const auto& c : cases) {
    // The count 7 covers the two zero status bytes, the byte 44 and the four bytes of the float.
    Bytes frame = Cat({{0x86}, c.address.bytes(c.masterBit), {1, 7, 0, 0, 44}, F32(1.5f)});
    frame.push_back(Xor(frame));
    EXPECT_TRUE(channel.Deliver(Cat({Bytes(5, 0xFF), frame}))) << c.what;
    // Deliver accepts each frame, but only the address error is recorded, and no command 1 handler
    // runs.
    EXPECT_EQ(hart.Get_Error(), "Incorrect Address") << c.what;
  }
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(channel.Get_Byte_Count(), 0);  // cleared whatever happened
}

// A device in burst mode marks every reply with bit 6 of its first address byte: the reply is
// still for us, asked with b9 fd 00 00 01 and answered f9 fd 00 00 01.
TEST_F(Codec, ALongReplyWithTheBurstModeBitIsOurs) {
  identity.deviceType = 0x39FD;
  identity.id = {0x00, 0x00, 0x01};
  Identify();
  ASSERT_EQ(hart.Get_Long_Address_array(),
            (std::array<std::uint8_t, 6>{0x82, 0xB9, 0xFD, 0x00, 0x00, 0x01}));
  int raised = 0;
  hart.On_Command_1_Reply = [&] { ++raised; };
  const Bytes reply = LongReply(identity.address(), 1, Cat({{44}, F32(2.5f)}));
  const Bytes burst = InBurstMode(reply);
  // Bit 6 added to the 0xB9 byte gives 0xF9.
  ASSERT_EQ(burst[6], 0xF9);
  ASSERT_TRUE(channel.Deliver(burst));
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(hart.Get_Cmd(), 1);
  // Despite the burst bit, the reply is handled as command 1 and its float is read as PV 2.5.
  EXPECT_FLOAT_EQ(hart.Get_PV(), 2.5f);
}

// The polling address is the low six bits of a short reply's address byte: bit 7 names the
// master, bit 6 a device in burst mode.
TEST_F(Codec, ThePollingAddressOfAnIdentityIsItsLowSixBits) {
  const struct {
    std::uint8_t address;
    bool burst;
    int expected;
  } cases[] = {{0, false, 0}, {0, true, 0}, {5, true, 5}, {63, true, 63}};
  for (const auto& c : cases) {
    identity.pollingAddress = c.address;
    const Bytes reply = IdentityReply(identity);
    ASSERT_TRUE(channel.Deliver(c.burst ? InBurstMode(reply) : reply));
    // The burst bit is masked off, so addresses 5 and 63 read back unchanged either way.
    EXPECT_EQ(hart.Get_PollingAddress(), c.expected) << int(c.address) << " burst " << c.burst;
  }
}

}  // namespace
}  // namespace tv::test
