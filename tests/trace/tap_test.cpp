#include "trace/transaction_tap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "comm/communication_base.h"
#include "event/event_chain.h"
#include "hart/hart_base.h"
#include "support/wall_time.h"
#include "tank_scenario.h"
#include "trace/transaction_decoder.h"

namespace tv::test {
namespace {

constexpr std::int64_t kT0 = 1'797'000'000'000;

using Direction = Transaction::Direction;

struct Log {
  std::vector<Transaction> frames;
  TransactionTap::Sink sink() {
    return [this](Transaction t) { frames.push_back(std::move(t)); };
  }
  // The times of one direction's frames, from the tank's start.
  std::vector<std::int64_t> times(Direction d) const {
    std::vector<std::int64_t> out;
    for (const auto& t : frames)
      if (t.direction == d) out.push_back(t.unixMs - kT0);
    return out;
  }
};

std::vector<std::int64_t> ShownTimes(const TankScenario& s) {
  std::vector<std::int64_t> out;
  for (const auto& r : s.seen.replies)
    out.push_back(r.ms);
  return out;
}

TEST(TransactionTap, RecordsEveryRequestAndReplyAtItsTimeBesideTheHandlersThere) {
  TankScenario s(RadarSensor());
  int debugSeen = 0;
  s.tank->Get_HART().On_Debug = [&](Msg_t, int, int) { ++debugSeen; };
  Log log;
  TransactionTap tap(*s.tank, SchedulerWallClock(s.scheduler, FromUnixMs(kT0)), log.sink());
  s.StartAndLoad();
  s.scheduler.advance(5000);

  // Each request as it goes out, then its answer as the tank takes it (the last may still be
  // on its way).
  ASSERT_EQ(log.frames.size(), s.seen.sendTimes.size() + s.seen.replies.size());
  EXPECT_EQ(log.times(Direction::Request), s.seen.sendTimes);
  EXPECT_EQ(log.times(Direction::Reply), ShownTimes(s));
  TransactionDecoder decoder;
  for (std::size_t i = 0; i < s.seen.replies.size(); ++i) {
    const DecodedFrame request = decoder.Decode(log.frames[2 * i]);
    const DecodedFrame reply = decoder.Decode(log.frames[2 * i + 1]);
    EXPECT_EQ(request.command, s.sent[i].command) << i;
    EXPECT_EQ(reply.command, s.sent[i].command) << i;
    EXPECT_EQ(reply.status, "Success") << i;
  }
  // The radar model took over the debug hook with the tap in it; the handler there before kept
  // running.
  EXPECT_EQ(debugSeen, static_cast<int>(s.seen.replies.size()));
}

// Over HART-IP, as on a serial line, every request that crossed the line is recorded.
TEST(TransactionTap, OverHartIpTheRequestsAreRecordedToo) {
  TankScenario s(RadarSensor(), {}, 0, Link::Network);
  Log log;
  TransactionTap tap(*s.tank, SchedulerWallClock(s.scheduler, FromUnixMs(kT0)), log.sink());
  s.StartAndLoad();
  s.scheduler.advance(3000);

  ASSERT_GT(s.seen.replies.size(), 10u);
  EXPECT_EQ(log.times(Direction::Request), s.seen.sendTimes);
  EXPECT_EQ(log.times(Direction::Reply), ShownTimes(s));
  TransactionDecoder decoder;
  std::vector<int> requested;
  for (const Transaction& t : log.frames) {
    if (t.direction == Direction::Request) requested.push_back(decoder.Decode(t).command);
  }
  EXPECT_EQ(requested, s.Commands());
}

// A reply the session refuses (here one for another device) is recorded all the same, marked.
TEST(TransactionTap, RepliesTheSessionRefusesAreRecordedAndMarked) {
  for (const Link link : {Link::Serial, Link::Network}) {
    TankScenario s(RadarSensor(), {}, 0, link);
    Log log;
    TransactionTap tap(*s.tank, SchedulerWallClock(s.scheduler, FromUnixMs(kT0)), log.sink());
    s.StartAndLoad();
    s.sensor.faults().wrongAddress = sim::FaultCount::times(1);
    s.scheduler.advance(3000);

    std::vector<std::string> marks;
    TransactionDecoder decoder;
    for (const Transaction& t : log.frames) {
      if (t.direction == Direction::Reply) marks.push_back(DirectionText(t, decoder.Decode(t)));
    }
    const auto refused = std::count(marks.begin(), marks.end(), "RX refused");
    EXPECT_EQ(refused, 1) << (link == Link::Serial ? "serial" : "HART-IP");
    EXPECT_EQ(marks.size(), s.seen.replies.size()) << "every reply, refused or not, is shown";
    EXPECT_EQ(std::count(marks.begin(), marks.end(), "RX"), static_cast<long>(marks.size()) - 1);
  }
}

TEST(TransactionTap, FollowsTheTankWhenEditModeClearsTheHookAndTheChannelIsChanged) {
  TankOptions options;
  options.singleTank = true;
  options.hooks.selectCommunication = [](TDevice_Record&) { return true; };
  TankScenario s(RadarSensor(), options);
  // As the main window does on leaving edit mode.
  s.tank->OnTankEdit = [&](bool editable, int) {
    if (!editable) s.tank->Get_HART().On_Debug = nullptr;
  };
  Log log;
  TransactionTap tap(*s.tank, SchedulerWallClock(s.scheduler, FromUnixMs(kT0)), log.sink());
  s.StartAndLoad();
  ASSERT_TRUE(s.tank->EditMode());
  s.tank->Remove_Edit_Checkmark();
  ASSERT_FALSE(s.tank->EditMode());
  s.scheduler.advance(5000);
  // A new channel, whose send event starts empty; the request it cut off is sent again.
  ASSERT_TRUE(s.tank->Change_Communication());
  s.scheduler.advance(5500);

  ASSERT_GT(s.seen.replies.size(), 20u);
  EXPECT_EQ(log.times(Direction::Request), s.seen.sendTimes);
  EXPECT_EQ(log.times(Direction::Reply), ShownTimes(s));
}

TEST(TransactionTap, GoneItRecordsNothingAndLeavesTheHandlersItFound) {
  TankScenario s(RadarSensor());
  s.StartAndLoad();
  int debugSeen = 0;
  s.tank->Get_HART().On_Debug = [&](Msg_t, int, int) { ++debugSeen; };
  Log log;
  auto tap = std::make_unique<TransactionTap>(
      *s.tank, SchedulerWallClock(s.scheduler, FromUnixMs(kT0)), log.sink());
  s.scheduler.advance(3000);
  ASSERT_EQ(log.frames.size(), 6u);
  tap.reset();
  s.scheduler.advance(3000);
  EXPECT_EQ(log.frames.size(), 6u);
  EXPECT_EQ(debugSeen, 6);
  EXPECT_EQ((s.tank->Get_HART().On_Debug.target<ChainedHandler<Msg_t, int, int>>()), nullptr);
  EXPECT_FALSE(s.tank->Get_Comm_Channel().onFrameSent);
  EXPECT_EQ(s.tank->onSendLamp.target<ChainedHandler<>>(), nullptr);
}

}  // namespace
}  // namespace tv::test
