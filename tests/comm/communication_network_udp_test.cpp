#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comm/channel_factory.h"
#include "comm/communication_network.h"
#include "event/manual_scheduler.h"
#include "support/fake_datagram_socket.h"

namespace tv {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::FakeDatagramSocket;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace ht = hartip::type;
namespace hid = hartip::id;
using Session = TCommunication_Network::Session;

const Bytes kCommand1 = {0x82, 0xA6, 0x0A, 0x00, 0x00, 0x01, 0x01, 0x00, 0x2E};
const Bytes kReply1 = {0x86, 0xA6, 0x0A, 0x00, 0x00, 0x01, 0x01, 0x03, 0x00, 0x00, 0x2C, 0x8C};
constexpr int kRetry = TCommunication_Network::kDatagramRetryMs;

// The network channel over UDP, made as a device row asks for it.
struct Rig {
  Rig() {
    TDevice_Record d;
    d.TankID = 3;
    d.CommType = ctNetwork;
    d.IP_Address = "127.0.0.2";
    d.Protocol = kHartIpUdp;
    channel = Create_Channel(d, scheduler, {}, {}, [this](Scheduler&) {
      auto s = std::make_unique<FakeDatagramSocket>();
      socket = s.get();
      return s;
    });
    network = dynamic_cast<TCommunication_Network*>(channel.get());
    channel->OnStatusUpdate = [this](int panel, const std::string& text) {
      status.push_back(std::to_string(panel) + ":" + text);
    };
    channel->OnReceiveData = [this](std::span<const std::uint8_t> msg, int count) {
      delivered.emplace_back(msg.begin(), msg.begin() + count);
      channel->Clear_Buffer();
      return true;
    };
    channel->OnNoAnswer = [this] { ++noAnswers; };
  }

  void OpenSession() {
    channel->Open();
    scheduler.advance(1);  // UDP has no connection to wait for: the session starts at once
    socket->answer(socket->last(), ht::kResponse, 0, socket->last().body);
  }
  void SendCommand1() {
    channel->Send(static_cast<int>(kCommand1.size()) - 1, "\xFF\xFF\xFF\xFF\xFF", kCommand1);
  }
  std::vector<int> Sequences() const {
    std::vector<int> s;
    for (const auto& m : socket->sent)
      s.push_back(m.header.sequence);
    return s;
  }

  ManualScheduler scheduler;
  FakeDatagramSocket* socket = nullptr;
  std::unique_ptr<TCommunication_Base> channel;
  TCommunication_Network* network = nullptr;
  std::vector<std::string> status;
  std::vector<Bytes> delivered;
  int noAnswers = 0;
};

TEST(NetworkChannelUdp, OpensASessionOverUdp) {
  Rig r;
  ASSERT_NE(r.network, nullptr);
  r.channel->Open();
  EXPECT_THAT(r.status, ElementsAre("4:Opening 127.0.0.2", "1:127.0.0.2", "2:HART-IP UDP 5094"));
  ASSERT_EQ(r.socket->opens.size(), 1u);
  EXPECT_EQ(r.socket->opens[0], (NetworkAddress{"127.0.0.2", 5094}));
  EXPECT_TRUE(r.socket->sent.empty());
  r.scheduler.advance(1);
  ASSERT_EQ(r.socket->sent.size(), 1u);
  EXPECT_EQ(r.socket->last().header.messageId, hid::kSessionInitiate);
  r.socket->answer(r.socket->last(), ht::kResponse, 0, r.socket->last().body);
  EXPECT_EQ(r.network->Get_Session(), Session::Open);
  EXPECT_EQ(r.status.back(), "6:127.0.0.2 open");

  r.SendCommand1();
  r.socket->answer(r.socket->last(), ht::kResponse, 0, kReply1);
  ASSERT_EQ(r.delivered.size(), 1u);
  EXPECT_EQ(r.delivered[0].size(), 5 + kReply1.size());
}

// A datagram lost on the way (the request, or its answer) is sent again with the same sequence
// number after a second; an answer to either try is the answer.
TEST(NetworkChannelUdp, ALostDatagramIsSentAgainWithItsSequenceNumber) {
  Rig r;
  r.OpenSession();
  r.SendCommand1();
  r.scheduler.advance(kRetry - 1);
  EXPECT_THAT(r.Sequences(), ElementsAre(0, 1));
  r.scheduler.advance(1);
  EXPECT_THAT(r.Sequences(), ElementsAre(0, 1, 1));
  EXPECT_EQ(r.socket->last().body, kCommand1);
  r.socket->answer(r.socket->last(), ht::kResponse, 0, kReply1);
  EXPECT_EQ(r.delivered.size(), 1u);
  r.scheduler.advance(5 * kRetry);
  EXPECT_THAT(r.Sequences(), ElementsAre(0, 1, 1));  // answered: never again
  EXPECT_EQ(r.noAnswers, 0);
}

// Three tries unanswered: the request gets no answer (the tank's tick decides what comes next);
// the session stays.
TEST(NetworkChannelUdp, ARequestUnansweredThreeTimesIsNoAnswer) {
  Rig r;
  r.OpenSession();
  r.SendCommand1();
  r.scheduler.advance(3 * kRetry - 1);
  EXPECT_EQ(r.noAnswers, 0);
  r.scheduler.advance(1);
  EXPECT_THAT(r.Sequences(), ElementsAre(0, 1, 1, 1));
  EXPECT_EQ(r.noAnswers, 1);
  EXPECT_EQ(r.network->Get_Session(), Session::Open);
  EXPECT_THAT(r.channel->Get_Log(), ::testing::Contains(HasSubstr("after 3 tries")));
  // A late answer to it is dropped.
  r.socket->answer(r.socket->sent[3], ht::kResponse, 0, kReply1);
  EXPECT_TRUE(r.delivered.empty());
}

// Only the answer to the last request goes on: one to an older sequence number is dropped.
TEST(NetworkChannelUdp, AnAnswerToAnOlderRequestIsDropped) {
  Rig r;
  r.OpenSession();
  r.SendCommand1();
  const hartip::Message first = r.socket->last();
  r.SendCommand1();
  const hartip::Message second = r.socket->last();
  r.socket->answer(first, ht::kResponse, 0, kReply1);
  EXPECT_TRUE(r.delivered.empty());
  r.socket->answer(second, ht::kResponse, 0, kReply1);
  EXPECT_EQ(r.delivered.size(), 1u);
  r.socket->answer(second, ht::kResponse, 0, kReply1);  // a second copy of it
  EXPECT_EQ(r.delivered.size(), 1u);
}

// Keep-alive goes out over UDP too; unanswered through its tries, the session is lost and made
// again.
TEST(NetworkChannelUdp, AnUnansweredKeepAliveLosesTheSession) {
  Rig r;
  r.OpenSession();
  r.scheduler.advance(15'000);
  EXPECT_EQ(r.socket->last().header.messageId, hid::kKeepAlive);
  r.scheduler.advance(3 * kRetry);
  EXPECT_EQ(r.network->Get_Session(), Session::Waiting);
  EXPECT_THAT(r.status, ::testing::Contains(HasSubstr("no answer to HART-IP Keep Alive")));
  r.scheduler.advance(TCommunication_Network::kFirstRetryMs + 1);
  EXPECT_EQ(r.socket->opens.size(), 2u);
}

TEST(NetworkChannelUdp, ADatagramThatIsNoMessageIsDropped) {
  Rig r;
  r.OpenSession();
  r.SendCommand1();
  Bytes broken = FakeDatagramSocket::Answer(r.socket->last(), ht::kResponse, 0, kReply1);
  broken.push_back(0);  // one byte more than its header counts
  r.socket->feed(broken);
  EXPECT_TRUE(r.delivered.empty());
  EXPECT_EQ(r.network->Get_Session(), Session::Open);
  EXPECT_THAT(r.channel->Get_Log(), ::testing::Contains(HasSubstr("dropped")));
}

// Close ends the session with Session Close and reads the server's answer before the socket
// goes.
TEST(NetworkChannelUdp, CloseEndsTheSessionAndReadsTheAnswer) {
  Rig r;
  r.OpenSession();
  hartip::Message bye;
  bye.header.messageId = hid::kSessionClose;
  bye.header.sequence = 1;
  r.socket->held = FakeDatagramSocket::Answer(bye, ht::kResponse, 0, {});
  r.channel->Close();
  ASSERT_EQ(r.socket->sent.size(), 2u);
  EXPECT_EQ(r.socket->last().header.messageId, hid::kSessionClose);
  EXPECT_THAT(r.socket->finishWaits, ElementsAre(TCommunication_Network::kCloseWaitMs));
  EXPECT_FALSE(r.socket->opened);
  EXPECT_THAT(r.channel->Get_Log(), ::testing::Contains(HasSubstr("closed")));
  r.scheduler.advance(60'000);
  EXPECT_EQ(r.socket->sent.size(), 2u);
}

}  // namespace
}  // namespace tv
