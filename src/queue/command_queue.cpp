/*
 * Keeps a separate stack of pending HART commands for each tank, in a map keyed by tank id. New
 * commands go on top. NextCommand hands out the top entry and counts its sends until Command_Reply
 * pops it. Populate puts the marker 255 at the bottom and covers it with the polling pair.
 * Whenever a reply uncovers the marker, the pair is pushed again, so a populated tank keeps
 * polling for as long as its replies come. rows_ counts entries across all tanks, but
 * FRecord_Count copies it only in Populate and Add_Test_Data.
 */
#include "queue/command_queue.h"

#include <utility>

namespace tv {

TCommandQueue::TCommandQueue(Clock clock) : clock_(std::move(clock)) {}

TDateTime TCommandQueue::Now() const {
  // An empty clock falls back to the system time, so tests can pass their own clock.
  return clock_ ? clock_() : SystemNow();
}

THART_Queued_Command_Record& TCommandQueue::Append(Stack& stack, int ATankID, int ACommand) {
  // The returned reference stays valid only until the next push onto the same stack, because the
  // vector may reallocate.
  THART_Queued_Command_Record& row = stack.emplace_back();
  // The counter is shared by all tanks, so record numbers are unique across tanks and rise in push
  // order.
  row.RecNo = ++Record_Counter;
  row.tankID = ATankID;
  row.Command = ACommand;
  ++rows_;
  return row;
}

void TCommandQueue::Push(Stack& stack, int ATankID, int ACommand, TDateTime now) {
  Append(stack, ATankID, ACommand).Command_DateTime = now;
}

// Covers the marker so that polling goes on with 1, then 2 (or the tank's own pair).
void TCommandQueue::PushPollingPair(Stack& stack, int ATankID, TDateTime now) {
  const auto own = pairs_.find(ATankID);
  const auto [first, second] = own == pairs_.end() ? std::pair{1, 2} : own->second;
  // The second command is pushed first so that the first ends on top. With the default pair, 2
  // goes under 1: command 1 goes out, then 2 after 1's reply, and 2's reply uncovers the marker
  // again.
  Push(stack, ATankID, second, now);
  Push(stack, ATankID, first, now);
}

void TCommandQueue::Set_Polling_Pair(int ATankID, int AFirst, int ASecond) {
  // Setting 1 and 2 removes the entry, so pairs_ holds only tanks with their own pair.
  if (AFirst == 1 && ASecond == 2) {
    pairs_.erase(ATankID);
  } else {
    pairs_[ATankID] = {AFirst, ASecond};
  }
}

void TCommandQueue::AddCommand(int ATankID, int ACommand, const std::string& Str1,
                               const std::string& DescriptorStr, TDateTime Command_DateTime, int B,
                               float FloatH, float FloatL) {
  // Indexing creates the stack if it is missing. A tank that was never populated has no marker
  // under this entry, so once it is answered the stack empties and the tank is dropped.
  THART_Queued_Command_Record& row = Append(stacks_[ATankID], ATankID, ACommand);
  row.Str1 = Str1;
  row.DescriptorStr = DescriptorStr;
  row.Command_DateTime = Command_DateTime;
  row.ByteOrInt = B;
  row.FloatH = FloatH;
  row.FloatL = FloatL;
}

void TCommandQueue::AddCommandRec(int ATankID, int Command) {
  Push(stacks_[ATankID], ATankID, Command, Now());
}

void TCommandQueue::Populate(int ATankID) {
  Stack& stack = stacks_[ATankID];
  const TDateTime now = Now();
  Push(stack, ATankID, kMarker, now);
  PushPollingPair(stack, ATankID, now);
  // This is only a snapshot of rows_; later pushes and replies do not update it until the next
  // Populate.
  FRecord_Count = rows_;
}

void TCommandQueue::NextCommand(int ATankID, THART_Queued_Command_Record& ACommand_Rec) {
  const auto it = stacks_.find(ATankID);
  if (it == stacks_.end()) return;
  // A tank that has a key always has a non-empty stack, because emptied stacks are erased, so
  // back() has an entry.
  THART_Queued_Command_Record& top = it->second.back();
  ++top.Send_Count;
  ACommand_Rec = top;
  // try_emplace stores the command only when the tank has no earlier one, so a tank's first
  // hand-out never counts as repeated. For example, tank 3 gets 1, no reply comes, and it gets 1
  // again: repeated. Handing 1 to tank 4 in between does not change that.
  const auto [last, isFirst] = lastCommandByTank_.try_emplace(ATankID, top.Command);
  FLastCommand_Repeated = !isFirst && last->second == top.Command;
  last->second = top.Command;
  FLastCommand = top.Command;
}

// The reply's command number is not checked: whatever is on top was what went out.
void TCommandQueue::Command_Reply(int ATankID, int /*ACommand*/) {
  const auto it = stacks_.find(ATankID);
  if (it == stacks_.end()) return;
  Stack& stack = it->second;
  stack.pop_back();
  --rows_;
  // Erasing keeps the rule that a tank without entries has no key.
  if (stack.empty()) {
    stacks_.erase(it);
  } else if (stack.back().Command == kMarker) {
    PushPollingPair(stack, ATankID, Now());
  }
}

void TCommandQueue::Reset(int ATankID) {
  const auto it = stacks_.find(ATankID);
  if (it == stacks_.end()) return;
  // Takes the tank's rows out of the total before Populate adds its three new ones. A tank with no
  // entries is left as it is and is not populated.
  rows_ -= static_cast<int>(it->second.size());
  stacks_.erase(it);
  Populate(ATankID);
}

void TCommandQueue::Add_Test_Data() {
  const TDateTime now = Now();
  // Fills tanks 0 to 16, which is 17 tanks. Each gets the marker under commands 1 to 6, with 6 on
  // top, so 7 entries per tank and 119 rows added to any already there.
  for (int tank = 0; tank <= 16; ++tank) {
    Stack& stack = stacks_[tank];
    Push(stack, tank, kMarker, now);
    for (int command = 1; command <= 6; ++command)
      Push(stack, tank, command, now);
  }
  FRecord_Count = rows_;
}

std::vector<THART_Queued_Command_Record> TCommandQueue::Entries(int ATankID) const {
  const auto it = stacks_.find(ATankID);
  if (it == stacks_.end()) return {};
  // Reverse iterators give the top of the stack first.
  return {it->second.rbegin(), it->second.rend()};
}

}  // namespace tv
