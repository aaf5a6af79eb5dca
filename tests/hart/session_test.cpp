#include "hart_fixture.h"

namespace tv::test {
namespace {

class Session : public HartFixture {
 protected:
  void SetUp() override {
    queue.Populate(0);
    Identify();  // retires the 1 on top; 2 comes next
    queue.Reset(0);
  }
};

TEST_F(Session, TheTopEntryIsSentAndAGoodReplyRetiresItAndRunsTheReader) {
  hart.Send_Next_Queued_Command();
  EXPECT_EQ(channel.lastFrame()[6], 1);
  int pv = 0, reply = 0;
  hart.On_PV_Update = [&] { ++pv; };
  hart.On_Command_1_Reply = [&] { ++reply; };
  ASSERT_TRUE(Reply(1, Cat({{44}, F32(12.5f)})));
  EXPECT_EQ(pv, 1);
  EXPECT_EQ(reply, 1);
  EXPECT_EQ(QueuedCommands(), (std::vector<int>{2, 255}));
}

TEST_F(Session, ABusyReplyLeavesTheEntryRunsNoReaderAndSetsCmdToMinusOne) {
  int reply = 0;
  hart.On_Command_1_Reply = [&] { ++reply; };
  hart.Send_Next_Queued_Command();
  Reply(1, Cat({{44}, F32(12.5f)}), 32);
  EXPECT_EQ(hart.Get_Cmd(), -1);
  EXPECT_EQ(reply, 0);
  EXPECT_EQ(QueuedCommands(), (std::vector<int>{1, 2, 255}));
  hart.Send_Next_Queued_Command();
  EXPECT_EQ(channel.lastFrame()[6], 1);
  EXPECT_TRUE(hart.LastCommand_repeated());
}

TEST_F(Session, ACommunicationErrorReplyIsNoAnswerTheEntryIsSentAgain) {
  // The device could not read our request: status bytes only, no data to read.
  float pv = 0;
  hart.On_Command_1_Reply = [&] { pv = hart.Get_PV(); };
  Reply(1, Cat({{44}, F32(12.5f)}));
  ASSERT_EQ(pv, 12.5f);
  queue.Reset(0);
  std::string status;
  hart.On_StatusError_MainForm = [&] { status = hart.Get_StatusString(); };
  Reply(1, {}, 0x88, 0);
  EXPECT_EQ(status, "Comm Error CheckSumErr");
  EXPECT_FALSE(hart.Get_Status_Error());
  EXPECT_EQ(hart.Get_Cmd(), -1);
  EXPECT_EQ(hart.Get_PV(), 12.5f);
  EXPECT_EQ(QueuedCommands(), (std::vector<int>{1, 2, 255}));
}

TEST_F(Session, AShortReplyReportingACommunicationErrorIsNoIdentity) {
  int raised = 0;
  hart.On_Command_0_Reply = [&] { ++raised; };
  queue.AddCommandRec(0, 0);
  Bytes frame{0x06, 0x80, 0x00, 0x02, 0x88, 0x00};
  frame.push_back(Xor(frame));
  channel.Deliver(Cat({Bytes(5, 0xFF), frame}));
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(hart.Get_DeviceID(), "123456");  // the address read before stays
  EXPECT_EQ(QueuedCommands().front(), 0);
  Identify();
  EXPECT_EQ(raised, 1);
}

// A response code on the last long reply says nothing about a later identity: after a Stop and
// Start the identity request must still be retired, or command 0 goes out for ever.
TEST_F(Session, AnIdentityAfterAReplyWithAResponseCodeRetiresTheIdentityRequest) {
  Reply(1, Cat({{44}, F32(12.5f)}), 32);
  ASSERT_TRUE(hart.Get_Status_Error());
  ASSERT_TRUE(hart.Get_Busy());
  queue.Reset(0);
  hart.Queue_Startup_Commands();
  int raised = 0;
  hart.On_Command_0_Reply = [&] { ++raised; };
  Identify();
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(hart.Get_Cmd(), 0);
  EXPECT_FALSE(hart.Get_Status_Error());
  EXPECT_FALSE(hart.Get_Busy());
  EXPECT_FALSE(hart.Get_DelayResponce());
  EXPECT_EQ(QueuedCommands(), (std::vector<int>{1, 2, 255}));
}

// With a byte count of 0 the byte after it is the checksum, not a status byte: its top bit is
// no communication error.
TEST_F(Session, AShortReplyWithoutDataBytesIsTakenWhateverItsChecksumByte) {
  queue.AddCommandRec(0, 0);
  Bytes frame{0x06, 0x80, 0x00, 0x00};
  frame.push_back(Xor(frame));
  ASSERT_TRUE(frame.back() & 0x80);
  int raised = 0;
  hart.On_Command_0_Reply = [&] { ++raised; };
  channel.Deliver(Cat({Bytes(5, 0xFF), frame}));
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(QueuedCommands(), (std::vector<int>{1, 2, 255}));
}

TEST_F(Session, InCalibrationModeRepliesReachTheReaderButNotTheQueue) {
  hart.Set_Calibration(true);
  int reply = 0;
  hart.On_Command_1_Reply = [&] { ++reply; };
  Reply(1, Cat({{44}, F32(12.5f)}));
  Reply(1, Cat({{44}, F32(12.5f)}), 32);
  EXPECT_EQ(reply, 1);
  EXPECT_EQ(QueuedCommands(), (std::vector<int>{1, 2, 255}));
}

TEST_F(Session, MoreStatusAvailablePushesCommand48AfterTheReader) {
  std::vector<int> seenOnTop;
  hart.On_Command_1_Reply = [&] { seenOnTop.push_back(QueuedCommands().front()); };
  Reply(1, Cat({{44}, F32(12.5f)}), 0, 0x10);
  EXPECT_EQ(seenOnTop, (std::vector<int>{2}));
  EXPECT_EQ(QueuedCommands(), (std::vector<int>{48, 2, 255}));
  // Also in calibration mode, and also after a response code, once the bit is raised anew.
  hart.Set_Calibration(true);
  Reply(2, Cat({F32(4.0f), F32(0.0f)}), 32, 0x00);
  Reply(2, Cat({F32(4.0f), F32(0.0f)}), 32, 0x10);
  EXPECT_EQ(QueuedCommands(), (std::vector<int>{48, 48, 2, 255}));
}

// A device that keeps "more status available" raised (field-device status 0xD3 in every reply)
// is asked command 48 once, then polled; lowered and raised again, it is asked once more.
TEST_F(Session, Command48OncePerRiseOfMoreStatusAvailable) {
  struct Step {
    int command;
    std::uint8_t deviceStatus;
    int onTopAfter;
  };
  const Step steps[] = {
      {1, 0xD3, 48}, {48, 0xD3, 2}, {2, 0xD3, 1},  {1, 0xD3, 2},
      {2, 0xC3, 1},  {1, 0xD3, 48}, {48, 0xD3, 2},
  };
  for (const auto& s : steps) {
    ASSERT_EQ(QueuedCommands().front(), s.command);
    Reply(static_cast<std::uint8_t>(s.command), Bytes(9, 0), 0, s.deviceStatus);
    EXPECT_EQ(QueuedCommands().front(), s.onTopAfter)
        << "after " << s.command << " with status " << int(s.deviceStatus);
  }
}

TEST_F(Session, RepliesWithoutAReaderRetireTheirEntry) {
  for (int command : {4, 5, 8, 9, 10, 11, 23}) {
    queue.AddCommandRec(0, command);
    int debug = 0;
    hart.On_Debug = [&](Msg_t, int, int cmd) { debug = cmd; };
    ASSERT_TRUE(Reply(static_cast<std::uint8_t>(command), {1, 2, 3})) << command;
    EXPECT_EQ(debug, command);
    EXPECT_EQ(QueuedCommands(), (std::vector<int>{1, 2, 255})) << command;
  }
}

TEST_F(Session, ACommandZeroReplyRaisesItsEventAndRetiresTheTop) {
  hart.Queue_Startup_Commands();
  ASSERT_EQ(QueuedCommands().front(), 0);
  int raised = 0;
  hart.On_Command_0_Reply = [&] { ++raised; };
  Identify();
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(QueuedCommands(), (std::vector<int>{1, 2, 255}));
}

TEST_F(Session, AGarbledReplyChangesNothingAndClearsTheBuffer) {
  Bytes bad = LongReply(identity.address(), 1, Cat({{44}, F32(12.5f)}));
  bad.back() ^= 0xFF;
  int debug = 0;
  hart.On_Debug = [&](Msg_t, int, int) { ++debug; };
  EXPECT_FALSE(channel.Deliver(bad));
  EXPECT_EQ(debug, 0);
  EXPECT_EQ(channel.Get_Byte_Count(), 0);
  EXPECT_EQ(QueuedCommands(), (std::vector<int>{1, 2, 255}));
}

TEST_F(Session, QueuedSendsWaitWhileAnAnswerIsArriving) {
  const auto before = channel.sent.size();
  channel.Arrive({0xFF, 0xFF});
  hart.Send_Next_Queued_Command();
  EXPECT_EQ(channel.sent.size(), before);
}

TEST_F(Session, TheFifthBlockedDirectSendClearsTheChannel) {
  const auto before = channel.sent.size();
  channel.Arrive({0xFF, 0xFF, 0x86});
  for (int i = 1; i <= 4; ++i) {
    hart.SendCommand_byValue(1, "", "", 0, 0, 0, 0);
    EXPECT_EQ(hart.Get_Send_Attempts(), i);
    EXPECT_EQ(channel.Get_Byte_Count(), 3);
  }
  hart.SendCommand_byValue(1, "", "", 0, 0, 0, 0);
  EXPECT_EQ(hart.Get_Send_Attempts(), 0);
  EXPECT_EQ(channel.Get_Byte_Count(), 0);
  EXPECT_EQ(channel.sent.size(), before);
  // Only blocked sends in a row count: blocked sends between sends that went through (a long
  // reply still arriving at a dialog's resend, time and again) never throw an answer away.
  for (int round = 0; round < 3; ++round) {
    channel.Arrive({0xFF, 0xFF, 0x86});
    for (int i = 0; i < 4; ++i)
      hart.SendCommand_byValue(1, "", "", 0, 0, 0, 0);
    EXPECT_EQ(channel.Get_Byte_Count(), 3);
    channel.Clear_Buffer();
    hart.SendCommand_byValue(1, "", "", 0, 0, 0, 0);
    EXPECT_EQ(hart.Get_Send_Attempts(), 0);
  }
  EXPECT_EQ(channel.sent.size(), before + 3);
}

// The bytes the channel holds during a reply's events are that reply, not an answer arriving: a
// dialog's next step goes out from the reply handler at once. The session still clears them
// afterwards, and a send blocked by bytes truly arriving is still blocked.
TEST_F(Session, AReplyHandlerSendsItsNextRequestAtOnce) {
  Identify();
  hart.Set_Calibration(true);
  hart.On_Command_1_Reply = [&] { hart.SendCommand_byValue(2, "", "", 0, 0, 0, 0); };
  const auto before = channel.sent.size();
  Reply(1, Cat({{44}, F32(1.0f)}));
  ASSERT_EQ(channel.sent.size(), before + 1);
  EXPECT_EQ(channel.lastFrame()[6], 2);
  EXPECT_EQ(hart.Get_Send_Attempts(), 0);
  EXPECT_EQ(channel.Get_Byte_Count(), 0);
  channel.Arrive({0xFF, 0xFF});
  hart.SendCommand_byValue(2, "", "", 0, 0, 0, 0);
  EXPECT_EQ(channel.sent.size(), before + 1);
}

TEST_F(Session, AHandlerMayReplaceTheEventThatIsRunning) {
  int first = 0, second = 0;
  hart.On_Command_1_Reply = [&] {
    ++first;
    hart.On_Command_1_Reply = [&] { ++second; };
  };
  Reply(1, Cat({{44}, F32(1.0f)}));
  Reply(1, Cat({{44}, F32(1.0f)}));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(Session, ADestroyedSessionLeavesNoHandlerOnItsChannel) {
  auto other = std::make_unique<THART_Base>(&channel, 0, queue);
  other.reset();
  EXPECT_FALSE(channel.OnReceiveData);
}

TEST_F(Session, AModelTakingOverTheChannelAnswersInsteadOfTheOldSession) {
  THART_Base model(&channel, 0, queue);
  hart.Free_Comm_Channel();
  int raised = 0;
  model.On_Command_0_Reply = [&] { ++raised; };
  Identify();
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(model.Get_DeviceID(), "123456");
}

}  // namespace
}  // namespace tv::test
