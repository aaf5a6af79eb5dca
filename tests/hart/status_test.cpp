/*
 * Checks how the session turns a reply's two status bytes into a status text and its error, busy
 * and delay-response flags. Device-status bits set the loop-current state and queue command 48.
 * Command 134 replies keep their raw status bytes undecoded. It also checks ResponseCodeText and
 * FieldDeviceStatusText on their own: per-command texts, shared fallbacks, and flags joined
 * highest bit first.
 */
#include "hart/field_device_status.h"
#include "hart/response_status.h"
#include "hart_fixture.h"

namespace tv::test {
namespace {

using Status = HartFixture;

TEST_F(Status, DecodingCases) {
  Identify();
  struct Case {
    std::uint8_t command, status1, status2;
    const char* text;
    bool error, busy, delay;
  };
  // A first status byte with its top bit set is a communication error: its set bits are named
  // (0xC8 gives ParityErr and CheckSumErr) and the error flag stays false. Otherwise it is a
  // response code whose text can depend on the command, as code 8 does for commands 2, 9 and 59;
  // 32 sets busy, and 33 or 35 on command 22 set the delay flag.
  const Case cases[] = {
      {1, 0xC8, 0x00, "Comm Error ParityErr CheckSumErr", false, false, false},
      {1, 0x84, 0x00, "Comm Error", false, false, false},
      {1, 0xFE, 0x00, "Comm Error ParityErr OverRunErr FramingErr CheckSumErr BuffOverflow", false,
       false, false},
      {200, 64, 0x00, "Error, Command Not Implemented", true, false, false},
      {1, 32, 0x00, "Undefined", true, true, false},
      {22, 35, 0x00, "Error, DR Dead", true, false, true},
      {22, 33, 0x00, "Error, DR Initiated", true, false, true},
      {2, 8, 0x00, "Warning - Update Failure", true, false, false},
      {9, 8, 0x00, "Warning, Update Failure", true, false, false},
      {59, 8, 0x00, "Warning, Update Failure", true, false, false},
      {35, 14, 0x00, "Warning, Span Too Small (Device Accuracy May Be Impaired)", true, false,
       false},
      // Commands without texts of their own: the codes every command means alike, and any other
      // by its number, never an empty line.
      {200, 5, 0x00, "Error, Too Few Data Bytes Received", true, false, false},
      {147, 7, 0x00, "Error, In Write Protect Mode", true, false, false},
      {125, 9, 0x00, "Error, Response Code 9", true, false, false},
      {0x0B, 1, 0x00, "Undefined", true, false, false},
      {161, 2, 0x00, "Error, Invalid Selection", true, false, false},
      {1, 0, 0x18, "Success", false, false, false},
  };
  // Both status events fire once per reply in the table, so each count ends equal to the number of
  // cases.
  int mainRaised = 0, dialogRaised = 0;
  hart.On_StatusError_MainForm = [&] { ++mainRaised; };
  hart.On_StatusError_Calibration_Form = [&] { ++dialogRaised; };
  for (const auto& c : cases) {
    Reply(c.command, {1, 2, 3, 4, 5}, c.status1, c.status2);
    EXPECT_EQ(hart.Get_StatusString(), c.text) << int(c.command) << "/" << int(c.status1);
    EXPECT_EQ(hart.Get_Status_Error(), c.error) << int(c.command) << "/" << int(c.status1);
    EXPECT_EQ(hart.Get_Busy(), c.busy) << int(c.command) << "/" << int(c.status1);
    EXPECT_EQ(hart.Get_DelayResponce(), c.delay) << int(c.command) << "/" << int(c.status1);
  }
  const int n = static_cast<int>(std::size(cases));
  EXPECT_EQ(mainRaised, n);
  EXPECT_EQ(dialogRaised, n);
}

TEST_F(Status, DeviceStatusBitsOnAGoodReply) {
  Identify();
  // Device status 0x18 sets the 0x08 bit, reported as a fixed loop current, alongside 0x10.
  Reply(1, {44, 0, 0, 0, 0}, 0, 0x18);
  EXPECT_EQ(hart.Get_StatusString(), "Success");
  EXPECT_TRUE(hart.is_Current_Fixed_State());
  EXPECT_EQ(hart.Get_Loop_Current(), 0);
  EXPECT_FALSE(hart.Get_Current_Saturated());
  // The additional-status flag queued command 48 and was cleared again.
  EXPECT_FALSE(hart.Get_Additional_Status());
  EXPECT_EQ(QueuedCommands().front(), 48);

  // With only 0x04 set the current reads saturated and no longer fixed, and Get_Loop_Current turns
  // from 0 to 1.
  Reply(1, {44, 0, 0, 0, 0}, 0, 0x04);
  EXPECT_FALSE(hart.is_Current_Fixed_State());
  EXPECT_EQ(hart.Get_Loop_Current(), 1);
  EXPECT_TRUE(hart.Get_Current_Saturated());
}

TEST_F(Status, ACommErrorLeavesTheDeviceStateFlagsAlone) {
  Identify();
  // 0x0C sets both fixed and saturated; the following reply, whose first status byte is 0x88, must
  // leave them as they were.
  Reply(1, {44, 0, 0, 0, 0}, 0, 0x0C);
  ASSERT_TRUE(hart.is_Current_Fixed_State());
  Reply(1, {44, 0, 0, 0, 0}, 0x88, 0x00);
  EXPECT_TRUE(hart.is_Current_Fixed_State());
  EXPECT_TRUE(hart.Get_Current_Saturated());
  EXPECT_FALSE(hart.Get_Status_Error());
}

TEST_F(Status, ProfileRepliesAreNotStatusDecoded) {
  Identify();
  // Busy code 32 sets the error flag first, so the last check shows the 134 reply left it
  // untouched.
  Reply(1, {44, 0, 0, 0, 0}, 32, 0);
  ASSERT_TRUE(hart.Get_Status_Error());
  int decoded = 0;
  hart.On_StatusError_MainForm = [&] { ++decoded; };
  Reply(134, {0x40}, 0x05, 0x01);  // echo position in the status bytes
  EXPECT_EQ(decoded, 0);
  EXPECT_EQ(hart.Get_CommandStatus(), 0x05);
  EXPECT_EQ(hart.Get_ResponseStatus(), 0x01);
  EXPECT_TRUE(hart.Get_Status_Error());  // left as the previous reply set it
}

TEST(ResponseCodeText, GroupsAndFallbacks) {
  // Code 5 has no text for command 0 and falls back to Undefined, but for command 99 it gets the
  // shared text; code 9 on command 150 gives no value at all.
  EXPECT_EQ(ResponseCodeText(0, 5), "Undefined");
  EXPECT_EQ(ResponseCodeText(6, 2), "Error, Invalid Polling Address");
  EXPECT_EQ(ResponseCodeText(48, 14), "Warning, Status bytes mismatch");
  EXPECT_EQ(ResponseCodeText(140, 11), "Error, Loop Current Not Active Device in Multidrop Mode");
  EXPECT_EQ(ResponseCodeText(99, 64), "Error, Command Not Implemented");
  EXPECT_EQ(ResponseCodeText(99, 5), "Error, Too Few Data Bytes Received");
  EXPECT_EQ(ResponseCodeText(150, 32), "Error, Busy");
  EXPECT_FALSE(ResponseCodeText(150, 9).has_value());
}

TEST(FieldDeviceStatusText, EachFlagInWordsHighestFirst) {
  const std::pair<std::uint8_t, const char*> cases[] = {
      {0x00, "OK"},
      {0x80, "Device malfunction"},
      {0x40, "Configuration changed"},
      {0x20, "Cold start"},
      {0x10, "More status available"},
      {0x08, "Loop current fixed"},
      {0x04, "Loop current saturated"},
      {0x02, "Non-primary variable out of limits"},
      {0x01, "Primary variable out of limits"},
      {0x60, "Configuration changed, Cold start"},
      {0x0C, "Loop current fixed, Loop current saturated"}};
  // Combined flags join their texts with a comma and a space, highest bit first; zero gives OK.
  for (const auto& [status, text] : cases)
    EXPECT_EQ(FieldDeviceStatusText(status), text) << int(status);
}

}  // namespace
}  // namespace tv::test
