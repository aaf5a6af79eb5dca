/*
 * Exercises TCommandQueue, which keeps a stack of queued HART commands for each tank and reads it
 * from the front. Populate lays a marker under the polling pair 1 and 2. NextCommand hands out the
 * top entry without removing it, and Command_Reply retires the newest entry, so uncovering the
 * marker pushes the pair again and polling never ends. RecNo counts up over all tanks, and the
 * queue reads its clock from the lambda it is given, so each test controls the time stamped on
 * pushed entries. The repeat flag is kept per tank, and work on one tank leaves the others'
 * entries as they were.
 */
#include <gtest/gtest.h>

#include <vector>

#include "event/clock.h"
#include "queue/command_queue.h"

namespace tv {
namespace {

class CommandQueueTest : public ::testing::Test {
 protected:
  // A fixed time, so each entry's Command_DateTime can be compared exactly; tests move it by
  // adding to it.
  TDateTime now = EncodeDateTime(2021, 3, 5, 18, 7, 9);
  TCommandQueue queue{[this] { return now; }};
  // Receives each hand-out; NextCommand leaves it untouched for a tank with no entries, so it may
  // still hold an earlier hand-out.
  THART_Queued_Command_Record rec;

  // Hands out the tank's top entry and returns its command number.
  int Next(int tank) {
    queue.NextCommand(tank, rec);
    return rec.Command;
  }

  // Lists the tank's entries top first, as Entries gives them: the next one to be handed out comes
  // first.
  std::vector<int> Commands(int tank) const {
    std::vector<int> commands;
    for (const auto& e : queue.Entries(tank))
      commands.push_back(e.Command);
    return commands;
  }
};

TEST_F(CommandQueueTest, PopulatePushesMarkerThenThePollingPairWithoutArguments) {
  // The marker goes in first, then 2, then 1, so RecNo runs 1, 2, 3 from the bottom and the front
  // entry, command 1, has RecNo 3.
  queue.Populate(7);
  const auto entries = queue.Entries(7);
  ASSERT_EQ(entries.size(), 3u);
  const int commands[] = {1, 2, TCommandQueue::kMarker};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    THART_Queued_Command_Record expected;
    expected.RecNo = 3 - static_cast<std::int64_t>(i);
    expected.tankID = 7;
    expected.Command = commands[i];
    expected.Command_DateTime = now;
    EXPECT_EQ(entries[i], expected) << "entry " << i;
  }
  EXPECT_EQ(queue.record_Count(), 3);
}

TEST_F(CommandQueueTest, PollsOneTwoForeverCoveringTheMarkerAnew) {
  queue.Populate(7);
  // Each reply to 2 uncovers the marker, which pushes the pair again, so after four rounds the
  // stack is back to three entries.
  for (int round = 0; round < 4; ++round) {
    for (int expected : {1, 2}) {
      EXPECT_EQ(Next(7), expected) << "round " << round;
      queue.Command_Reply(7, expected);
    }
  }
  EXPECT_EQ(Commands(7), (std::vector<int>{1, 2, TCommandQueue::kMarker}));
  // The pair pushed over the marker carries the time of the reply that uncovered it.
  now += 1.0;
  queue.Command_Reply(7, 1);
  queue.Command_Reply(7, 2);
  EXPECT_EQ(queue.Entries(7).front().Command_DateTime, now);
}

TEST_F(CommandQueueTest, UnansweredEntryIsHandedOutAgainAndCounted) {
  queue.Populate(7);
  EXPECT_EQ(Next(7), 1);
  EXPECT_EQ(rec.Send_Count, 1);
  EXPECT_FALSE(queue.LastCommand_Repeated());
  const auto first = rec.RecNo;

  // Without a reply the same entry, with the same RecNo, is handed out again, and its Send_Count
  // rises in the stack as well as in the copy.
  EXPECT_EQ(Next(7), 1);
  EXPECT_EQ(rec.RecNo, first);
  EXPECT_EQ(rec.Send_Count, 2);
  EXPECT_EQ(queue.Entries(7).front().Send_Count, 2);
  EXPECT_TRUE(queue.LastCommand_Repeated());
  EXPECT_EQ(queue.Get_LastCommand(), 1);

  queue.Command_Reply(7, 1);
  EXPECT_EQ(Next(7), 2);
  EXPECT_EQ(rec.Send_Count, 1);
  EXPECT_FALSE(queue.LastCommand_Repeated());
}

// Two tanks polled in step are handed the same commands in turn: neither is a repeat; a tank's
// own unanswered command is, whatever the other tank was handed in between.
TEST_F(CommandQueueTest, RepeatFlagIsPerTank) {
  // With no command handed out yet, the last command is -1.
  EXPECT_EQ(queue.Get_LastCommand(), -1);
  queue.Populate(1);
  queue.Populate(2);
  EXPECT_EQ(Next(1), 1);
  EXPECT_FALSE(queue.LastCommand_Repeated());
  EXPECT_EQ(Next(2), 1);
  EXPECT_FALSE(queue.LastCommand_Repeated());
  queue.Command_Reply(1, 1);
  queue.Command_Reply(2, 1);
  EXPECT_EQ(Next(1), 2);
  EXPECT_FALSE(queue.LastCommand_Repeated());
  EXPECT_EQ(Next(2), 2);
  EXPECT_FALSE(queue.LastCommand_Repeated());
  EXPECT_EQ(queue.Get_LastCommand(), 2);

  // Tank 2 unanswered: its command 2 again after tank 1 was handed its own.
  queue.Command_Reply(1, 2);
  // Tank 1's reply to 2 uncovered its marker, so it starts the pair again with 1; tank 2 got no
  // reply, so its 2 counts as a repeat.
  EXPECT_EQ(Next(1), 1);
  EXPECT_EQ(Next(2), 2);
  EXPECT_TRUE(queue.LastCommand_Repeated());
}

TEST_F(CommandQueueTest, ReplyRetiresTheNewestEntryWhateverItsCommand) {
  queue.Populate(7);
  EXPECT_EQ(Next(7), 1);
  // 48 lands on top of the handed-out 1, so the reply to 1 retires 48, and the later reply
  // numbered 99 retires the 1.
  queue.AddCommandRec(7, 48);  // pushed while command 1 is on the line
  queue.Command_Reply(7, 1);
  EXPECT_EQ(Commands(7), (std::vector<int>{1, 2, TCommandQueue::kMarker}));
  queue.Command_Reply(7, 99);
  EXPECT_EQ(Next(7), 2);
}

TEST_F(CommandQueueTest, AddCommandKeepsItsArgumentsAndRecNoCountsOverAllTanks) {
  queue.Populate(1);
  queue.Populate(2);
  const TDateTime date = EncodeDateTime(2020, 1, 2);
  // Populate on tanks 1 and 2 used RecNo 1 to 6, so this entry gets 7; its Command_DateTime is the
  // date given, not the queue's clock.
  queue.AddCommand(1, 18, "TAG1", "DESCRIPTION", date, -5, 1.5f, -2.25f);

  EXPECT_EQ(Next(1), 18);
  THART_Queued_Command_Record expected;
  expected.RecNo = 7;
  expected.tankID = 1;
  expected.Command = 18;
  expected.Str1 = "TAG1";
  expected.DescriptorStr = "DESCRIPTION";
  expected.Command_DateTime = date;
  expected.ByteOrInt = -5;
  expected.FloatH = 1.5f;
  expected.FloatL = -2.25f;
  expected.Send_Count = 1;
  EXPECT_EQ(rec, expected);
  EXPECT_EQ(queue.Entries(2).front().RecNo, 6);
}

TEST_F(CommandQueueTest, OtherTanksAreNeverTouched) {
  queue.Populate(3);
  queue.Populate(5);
  queue.AddCommandRec(5, 15);
  queue.Populate(8);
  const auto five = queue.Entries(5);

  Next(3);
  queue.Command_Reply(3, 1);
  queue.AddCommandRec(3, 0);
  queue.Reset(3);
  Next(3);
  queue.Command_Reply(3, 1);
  queue.Command_Reply(3, 2);

  EXPECT_EQ(queue.Entries(5), five);
  EXPECT_EQ(Commands(8), (std::vector<int>{1, 2, TCommandQueue::kMarker}));
}

TEST_F(CommandQueueTest, StartUpListIsServedNewestFirstThenPollingResumes) {
  queue.Populate(4);
  Next(4);
  // Reset drops the half-served 1 and pushes a fresh pair, so the 11 start-up commands sit above
  // it and go out newest first, followed by 6 hand-outs of polling.
  queue.Reset(4);
  for (int command : {136, 20, 7, 13, 12, 2, 1, 15, 14, 125, 0})
    queue.AddCommandRec(4, command);

  std::vector<int> handedOut;
  for (int i = 0; i < 17; ++i) {
    handedOut.push_back(Next(4));
    queue.Command_Reply(4, rec.Command);
  }
  EXPECT_EQ(handedOut,
            (std::vector<int>{0, 125, 14, 15, 1, 2, 12, 13, 7, 20, 136, 1, 2, 1, 2, 1, 2}));
}

TEST_F(CommandQueueTest, ResetDropsEveryEntryOfTheTankAndStartsFromTheMarker) {
  queue.Populate(4);
  queue.AddCommandRec(4, 0);
  queue.AddCommandRec(4, 125);
  queue.Reset(4);
  const auto entries = queue.Entries(4);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(Commands(4), (std::vector<int>{1, 2, TCommandQueue::kMarker}));
  // Populate and the two AddCommandRec calls used RecNo 1 to 5, so Reset pushes marker, 2 and 1 as
  // 6, 7 and 8; record_Count counts the 3 entries held, not RecNo.
  EXPECT_EQ(entries.front().RecNo, 8);
  EXPECT_EQ(queue.record_Count(), 3);
}

TEST_F(CommandQueueTest, TankWithoutEntriesIsLeftAlone) {
  queue.Populate(1);
  Next(1);
  const auto before = rec;

  // Tank 9 has no entries, so rec, the last command and the repeat flag keep what tank 1's
  // hand-out left.
  queue.NextCommand(9, rec);
  EXPECT_EQ(rec, before);
  EXPECT_EQ(queue.Get_LastCommand(), 1);
  EXPECT_FALSE(queue.LastCommand_Repeated());

  queue.Command_Reply(9, 1);
  // A reset of a tank without entries pushes neither a marker nor a pair.
  queue.Reset(9);
  EXPECT_TRUE(queue.Entries(9).empty());
  EXPECT_EQ(Commands(1), (std::vector<int>{1, 2, TCommandQueue::kMarker}));
}

TEST_F(CommandQueueTest, StackWithoutMarkerRunsEmpty) {
  queue.AddCommandRec(9, 5);
  EXPECT_EQ(Next(9), 5);
  queue.Command_Reply(9, 5);
  // With no marker to uncover, the reply empties the stack, and a later NextCommand leaves rec as
  // it was.
  EXPECT_TRUE(queue.Entries(9).empty());
  queue.NextCommand(9, rec);
  EXPECT_EQ(rec.Command, 5);
  EXPECT_EQ(rec.Send_Count, 1);
}

TEST_F(CommandQueueTest, ATanksOwnPollingPairCoversItsMarkerFromTheNextCoveringOn) {
  queue.Populate(7);
  queue.Populate(8);
  // The new pair only takes effect when the marker is next uncovered; the 1 and 2 already on the
  // stack are served first.
  queue.Set_Polling_Pair(7, 3, 2);
  std::vector<int> seven, eight;
  for (int i = 0; i < 6; ++i) {
    seven.push_back(Next(7));
    queue.Command_Reply(7, rec.Command);
    eight.push_back(Next(8));
    queue.Command_Reply(8, rec.Command);
  }
  // The pair already on the stack goes first.
  EXPECT_EQ(seven, (std::vector<int>{1, 2, 3, 2, 3, 2}));
  EXPECT_EQ(eight, (std::vector<int>{1, 2, 1, 2, 1, 2}));
  // A reset keeps the tank's pair; 1 and 2 set again are the usual pair.
  queue.Reset(7);
  EXPECT_EQ(Commands(7), (std::vector<int>{3, 2, TCommandQueue::kMarker}));
  queue.Set_Polling_Pair(7, 1, 2);
  queue.Reset(7);
  EXPECT_EQ(Commands(7), (std::vector<int>{1, 2, TCommandQueue::kMarker}));
}

TEST_F(CommandQueueTest, TestDataFillsSeventeenTanks) {
  // Fills tanks 0 to 16 in order, each with a marker under 1 to 6, so 7 entries apiece and tank
  // 16's top entry has RecNo 119.
  queue.Add_Test_Data();
  EXPECT_EQ(queue.record_Count(), 17 * 7);
  for (int tank : {0, 16}) {
    EXPECT_EQ(Commands(tank), (std::vector<int>{6, 5, 4, 3, 2, 1, TCommandQueue::kMarker}))
        << "tank " << tank;
  }
  EXPECT_TRUE(queue.Entries(17).empty());
  EXPECT_EQ(queue.Entries(16).front().RecNo, 17 * 7);
}

}  // namespace
}  // namespace tv
