// The arbiter of a line shared by several tanks, on a scripted channel under virtual time: one
// transaction at a time, answers by address, turns in the order asked, the owner's line.

#include "comm/line_arbiter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comm/line_member.h"
#include "comm/line_timing.h"
#include "comm/shared_lines.h"
#include "event/manual_scheduler.h"
#include "support/fake_channel.h"
#include "support/fake_serial_port.h"
#include "support/frames.h"

namespace tv::test {
namespace {

Bytes ShortRequest(std::uint8_t address, std::uint8_t command) {
  Bytes frame{0x02, static_cast<std::uint8_t>(0x80 | address), command, 0};
  frame.push_back(Xor(frame));
  return frame;
}

Bytes ShortReply(std::uint8_t address, std::uint8_t command) {
  Bytes frame{0x06, static_cast<std::uint8_t>(0x80 | address), command, 2, 0, 0};
  frame.push_back(Xor(frame));
  return Cat({Bytes(5, 0xFF), frame});
}

class LineArbiterTest : public ::testing::Test {
 protected:
  LineArbiterTest() { NewLine(); }

  // A line of its own, with no tank on it yet.
  void NewLine() {
    members.clear();
    received.clear();
    addresses.clear();
    line.reset();
    auto channel = std::make_unique<FakeChannel>(scheduler);
    fake = channel.get();
    line = std::make_unique<LineArbiter>(scheduler, std::move(channel));
  }

  // A tank at a polling address joins; what it receives is kept by its index.
  LineMember& Join(std::uint8_t address) {
    TDevice_Record d;
    d.TankID = static_cast<int>(members.size()) + 1;
    d.PollingAddress = address;
    members.push_back(line->Join(d));
    received.emplace_back();
    addresses.push_back(address);
    const std::size_t i = members.size() - 1;
    members[i]->OnReceiveData = [this, i](std::span<const std::uint8_t> msg, int count) {
      received[i].emplace_back(msg.begin(), msg.begin() + count);
      members[i]->Clear_Buffer();
      return true;
    };
    return *members[i];
  }

  void Send(std::size_t i, std::uint8_t command) {
    const Bytes frame = ShortRequest(addresses[i], command);
    members[i]->Send(static_cast<int>(frame.size()) - 1, std::string(5, '\xFF'), frame);
  }

  // The address of each request on the line, in order.
  std::vector<int> SentTo() const {
    std::vector<int> to;
    for (const auto& s : fake->sent)
      to.push_back(s.frame[1] & 0x3F);
    return to;
  }

  ManualScheduler scheduler;
  FakeChannel* fake = nullptr;
  std::unique_ptr<LineArbiter> line;
  std::vector<std::unique_ptr<LineMember>> members;
  std::vector<std::vector<Bytes>> received;
  std::vector<std::uint8_t> addresses;
};

TEST_F(LineArbiterTest, OneTransactionAtATimeAndAnswersGoByAddress) {
  Join(1);
  Join(2);
  Send(0, 1);
  Send(1, 1);  // the line is busy: waits
  EXPECT_EQ(SentTo(), (std::vector<int>{1}));

  // An answer for an address nobody asked is nobody's, and does not end the transaction.
  fake->Deliver(ShortReply(5, 1));
  scheduler.advance(10);
  EXPECT_TRUE(received[0].empty());
  EXPECT_TRUE(received[1].empty());
  EXPECT_EQ(SentTo(), (std::vector<int>{1}));

  fake->Deliver(ShortReply(1, 1));
  ASSERT_EQ(received[0].size(), 1U);
  EXPECT_EQ(received[0][0], ShortReply(1, 1));
  EXPECT_TRUE(received[1].empty());
  // The second request goes out after the gap.
  scheduler.advance(link_timing::kGapChars);
  EXPECT_EQ(SentTo(), (std::vector<int>{1, 2}));
  fake->Deliver(ShortReply(2, 1));
  EXPECT_EQ(received[0].size(), 1U);
  EXPECT_EQ(received[1].size(), 1U);
}

TEST_F(LineArbiterTest, ASilentSensorHoldsTheLineOnlyForItsAnswerWindow) {
  Join(1);
  Join(2);
  Send(0, 1);
  Send(1, 1);
  // The scripted channel counts as a network line: the server's window, then a 1 ms gap.
  scheduler.advance(link_timing::kNetworkAnswerMs);
  EXPECT_EQ(SentTo(), (std::vector<int>{1}));
  scheduler.advance(1);
  EXPECT_EQ(SentTo(), (std::vector<int>{1, 2}));
  // A late answer for the silent one still reaches it, never the tank now on the line.
  fake->Deliver(ShortReply(1, 1));
  EXPECT_EQ(received[0].size(), 1U);
  EXPECT_TRUE(received[1].empty());
}

TEST_F(LineArbiterTest, TurnsGoInTheOrderAskedAndTheOwnerHasTheLine) {
  Join(1);
  Join(2);
  Join(3);
  std::vector<int> turns;
  const auto ask = [&](std::size_t i) {
    members[i]->Request_Turn([&, i] {
      turns.push_back(static_cast<int>(i));
      Send(i, 1);
    });
  };
  ask(0);  // free: granted at once
  ask(1);
  ask(2);
  EXPECT_EQ(turns, (std::vector<int>{0}));
  fake->Deliver(ShortReply(1, 1));
  ask(0);  // behind the two already waiting
  scheduler.advance(link_timing::kGapChars);
  EXPECT_EQ(turns, (std::vector<int>{0, 1}));

  // Tank 3's dialog takes the line: its own requests go first, the others wait until it lets go.
  members[2]->Hold_Line(true);
  fake->Deliver(ShortReply(2, 1));
  scheduler.advance(link_timing::kGapChars);
  EXPECT_EQ(turns, (std::vector<int>{0, 1, 2}));
  fake->Deliver(ShortReply(3, 1));
  scheduler.advance(link_timing::kGapChars);
  Send(2, 13);
  scheduler.advance(link_timing::kNetworkAnswerMs * 3);
  EXPECT_EQ(turns, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(SentTo(), (std::vector<int>{1, 2, 3, 3}));
  // A scan inside the dialog holds the line too; its end leaves the dialog's hold.
  members[2]->Hold_Line(true);
  members[2]->Hold_Line(false);
  fake->Deliver(ShortReply(3, 13));
  scheduler.advance(link_timing::kGapChars);
  EXPECT_EQ(turns, (std::vector<int>{0, 1, 2}));
  members[2]->Hold_Line(false);
  EXPECT_EQ(turns, (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(LineArbiterTest, ALoneTankSendsAtOnceAndALeavingTankGivesUpItsTurn) {
  Join(1);
  Send(0, 1);
  Send(0, 2);  // alone, nothing waits: as on a line of its own
  EXPECT_EQ(SentTo(), (std::vector<int>{1, 1}));
  fake->Deliver(ShortReply(1, 2));
  scheduler.advance(link_timing::kGapChars);

  Join(2);
  Join(3);
  Send(1, 1);
  Send(2, 1);
  members[2].reset();  // tank 3 goes while waiting
  fake->Deliver(ShortReply(2, 1));
  scheduler.advance(link_timing::kNetworkAnswerMs * 2);
  EXPECT_EQ(SentTo(), (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(line->Members(), 2U);
}

// Alone, a tank's transaction runs without the line's timers; a tank joining while it is on the
// line, or in the gap after its answer, still waits for both.
TEST_F(LineArbiterTest, ATankJoiningALoneTanksTransactionWaitsItOut) {
  Join(1);
  Send(0, 1);
  scheduler.advance(500);
  Join(2);
  Send(1, 1);
  scheduler.advance(link_timing::kNetworkAnswerMs - 500);
  EXPECT_EQ(SentTo(), (std::vector<int>{1}));
  scheduler.advance(1);  // the window is over; then the gap
  EXPECT_EQ(SentTo(), (std::vector<int>{1, 2}));

  NewLine();
  Join(1);
  Send(0, 1);
  fake->Deliver(ShortReply(1, 1));
  Join(2);
  Send(1, 1);
  EXPECT_EQ(SentTo(), (std::vector<int>{1}));
  scheduler.advance(1);
  EXPECT_EQ(SentTo(), (std::vector<int>{1, 2}));
}

TDevice_Record Row(int kind, int com, const std::string& ip = {}) {
  TDevice_Record d;
  d.CommType = kind;
  d.CommNumber = com;
  d.IP_Address = ip;
  return d;
}

// Rows name the same line by kind and COM number, or by the HART-IP server however written.
TEST(SharedLinesKey, NamesTheLineOfARow) {
  const struct {
    TDevice_Record row;
    const char* key;
  } cases[] = {
      {Row(ctSerial_1200Baud, 3), "COM3"},
      {Row(ctSerial_19200Baud, 3), "COM3 19200"},
      {Row(ctNetwork, 0, "10.0.0.5"), "HART-IP 10.0.0.5:5094"},
      {Row(ctNetwork, 0, "10.0.0.5:5094"), "HART-IP 10.0.0.5:5094"},
      {Row(ctNetwork, 0, "10.0.0.5:5095"), "HART-IP 10.0.0.5:5095"},
      {Row(ctNone, 3), ""},
      {Row(ctAndroid, 3), ""},
      {Row(-1, 3), ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SharedLines::Key(c.row), c.key) << c.key;
}

// Tanks on one port share its one channel; the port closes with the last of them.
TEST(SharedLines, OnePortPerLineForAsLongAsATankIsOnIt) {
  ManualScheduler scheduler;
  std::vector<int> made;
  PortFactory ports = [&](int com, Scheduler&) {
    made.push_back(com);
    return std::make_unique<FakeSerialPort>();
  };
  SharedLines lines(scheduler);
  auto a = lines.Join(Row(ctSerial_1200Baud, 1), ports);
  auto b = lines.Join(Row(ctSerial_1200Baud, 1), ports);
  auto c = lines.Join(Row(ctSerial_1200Baud, 2), ports);
  EXPECT_EQ(made, (std::vector<int>{1, 2}));
  EXPECT_EQ(lines.Count(), 2U);
  EXPECT_TRUE(a->Shared());
  EXPECT_FALSE(c->Shared());
  a.reset();
  EXPECT_FALSE(b->Shared());
  b.reset();
  EXPECT_EQ(lines.Count(), 1U);
  c.reset();
  EXPECT_EQ(lines.Count(), 0U);
}

}  // namespace
}  // namespace tv::test
