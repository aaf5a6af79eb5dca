/*
 * Tests TCommunication_Network, a channel that carries HART frames to a HART-IP server over TCP. A
 * Rig wires the channel to a FakeStreamSocket and a ManualScheduler, so each test drives connects,
 * accepts, answers and drops by hand and moves time in milliseconds. The channel opens a session
 * with Session Initiate and sends each request as a Token-Passing PDU. It sends keep-alives at
 * half the granted inactivity time and hands back only the answer to its latest request, preambles
 * added. After any loss it reconnects with a doubling wait. Status lines are recorded as
 * panel:text.
 */
#include "comm/communication_network.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "event/manual_scheduler.h"
#include "support/fake_stream_socket.h"

namespace tv {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::FakeStreamSocket;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace ht = hartip::type;
namespace hid = hartip::id;

// A request frame and its reply, which the tests only compare as whole byte sequences.
const Bytes kCommand1 = {0x82, 0xA6, 0x0A, 0x00, 0x00, 0x01, 0x01, 0x00, 0x2E};
const Bytes kReply1 = {0x86, 0xA6, 0x0A, 0x00, 0x00, 0x01, 0x01, 0x03, 0x00, 0x00, 0x2C, 0x8C};

// A reply as a line carries it: five preambles, then the frame.
Bytes WithPreambles(const Bytes& frame) {
  Bytes out(5, 0xFF);
  for (const std::uint8_t b : frame)
    out.push_back(b);
  return out;
}

// Owns the scheduler and the channel, and keeps a raw pointer to the socket the channel owns. Its
// callbacks record status lines as panel:text, each delivered frame cut to the count given, and
// each lit send lamp.
struct Rig {
  explicit Rig(std::string address = "127.0.0.2") {
    TDevice_Record d;
    d.TankID = 3;
    d.CommType = ctNetwork;
    d.IP_Address = std::move(address);
    auto s = std::make_unique<FakeStreamSocket>();
    socket = s.get();
    channel = std::make_unique<TCommunication_Network>(d, scheduler, std::move(s));
    channel->OnStatusUpdate = [this](int panel, const std::string& text) {
      status.push_back(std::to_string(panel) + ":" + text);
    };
    channel->OnReceiveData = [this](std::span<const std::uint8_t> msg, int count) {
      delivered.emplace_back(msg.begin(), msg.begin() + count);
      // Empties the channel's buffer after copying the frame, as a consumer does once it has used
      // a reply.
      channel->Clear_Buffer();
      return true;
    };
    channel->OnSend_MainForm = [this] { ++sendLamps; };
  }

  // Opens and answers Session Initiate with `status` and the time the server grants.
  void OpenSession(std::uint32_t grantedMs = TCommunication_Network::kInactivityCloseMs,
                   std::uint8_t answerStatus = 0) {
    // Goes from closed to open in one call: connect, accept, then answer the Session Initiate just
    // sent. A non-zero answerStatus lets tests see how the channel treats warnings and refusals.
    channel->Open();
    socket->accept();
    socket->answer(socket->last(), ht::kResponse, answerStatus,
                   hartip::sessionInitiateBody(hartip::kPrimaryMaster, grantedMs));
  }
  void SendCommand1() {
    // Send gets a count one less than kCommand1's size and a five-byte prefix. The PDU test shows
    // that only kCommand1 itself reaches the socket.
    channel->Send(static_cast<int>(kCommand1.size()) - 1, "\xFF\xFF\xFF\xFF\xFF", kCommand1);
  }
  std::vector<std::uint8_t> Ids() const {
    std::vector<std::uint8_t> ids;
    // Message ids of everything written so far, in the order sent.
    for (const auto& m : socket->sent)
      ids.push_back(m.header.messageId);
    return ids;
  }

  ManualScheduler scheduler;
  FakeStreamSocket* socket = nullptr;
  std::unique_ptr<TCommunication_Network> channel;
  std::vector<std::string> status;
  std::vector<Bytes> delivered;
  int sendLamps = 0;
};

// Open only starts the connect and reports on panels 4, 1 and 2. The Session Initiate goes out
// once the socket accepts, as the first message with sequence 0. The session counts as open only
// after a zero-status response.
TEST(NetworkChannel, OpensASessionAsPrimaryMaster) {
  Rig r;
  r.channel->Open();
  EXPECT_THAT(r.status, ElementsAre("4:Opening 127.0.0.2", "1:127.0.0.2", "2:HART-IP TCP 5094"));
  ASSERT_EQ(r.socket->connects.size(), 1u);
  EXPECT_EQ(r.socket->connects[0], (NetworkAddress{"127.0.0.2", 5094}));
  EXPECT_EQ(r.channel->Get_Session(), TCommunication_Network::Session::Connecting);

  r.socket->accept();
  ASSERT_EQ(r.socket->sent.size(), 1u);
  const hartip::Message& initiate = r.socket->last();
  EXPECT_EQ(initiate.header, (hartip::Header{1, ht::kRequest, hid::kSessionInitiate, 0, 0, 13}));
  EXPECT_THAT(initiate.body, ElementsAre(1, 0, 0, 0x75, 0x30));

  // Answers with the request's own body, so the server grants what was asked.
  r.socket->answer(initiate, ht::kResponse, 0, initiate.body);
  EXPECT_EQ(r.channel->Get_Session(), TCommunication_Network::Session::Open);
  EXPECT_EQ(r.status.back(), "6:127.0.0.2 open");
}

TEST(NetworkChannel, APortInTheAddressIsUsedAndShown) {
  // An address with a port connects there and shows that port in place of 5094.
  Rig r("127.0.0.9:15094");
  r.channel->Open();
  EXPECT_EQ(r.socket->connects.at(0), (NetworkAddress{"127.0.0.9", 15094}));
  EXPECT_THAT(r.status,
              ElementsAre("4:Opening 127.0.0.9:15094", "1:127.0.0.9:15094", "2:HART-IP TCP 15094"));
}

TEST(NetworkChannel, NoAddressIsAnErrorOpening) {
  // An empty text, a host name, an out-of-range part or a zero port each make Open throw
  // NetworkAddressError. Each posts the error on panel 4 and attempts no connect.
  for (const std::string address : {"", "tank-gw.local", "10.0.0.300", "10.0.0.5:0"}) {
    Rig r(address);
    EXPECT_THROW(r.channel->Open(), NetworkAddressError) << address;
    EXPECT_EQ(r.status.back(), "4:Error opening " + address);
    EXPECT_TRUE(r.socket->connects.empty());
  }
}

// With the default grant the keep-alive is due 15,000 ms after the open, half the inactivity time.
// It carries sequence 1, after the initiate's 0.
TEST(NetworkChannel, KeepAliveGoesOutHalfTheInactivityTimeAfterTheLastRequest) {
  Rig r;
  r.OpenSession();
  r.scheduler.advance(14'999);
  EXPECT_EQ(r.socket->sent.size(), 1u);
  r.scheduler.advance(1);
  ASSERT_EQ(r.socket->sent.size(), 2u);
  EXPECT_EQ(r.socket->last().header.messageId, hid::kKeepAlive);
  EXPECT_EQ(r.socket->last().header.sequence, 1);
  r.socket->answer(r.socket->last(), ht::kResponse, 0, {});

  // A request in between moves the next keep-alive on.
  r.scheduler.advance(10'000);
  r.SendCommand1();
  r.socket->answer(r.socket->last(), ht::kResponse, 0, kReply1);
  // The request went out at 25,000 ms, so the next keep-alive waits until 40,000 ms. One ms short
  // of that, only three messages have been sent.
  r.scheduler.advance(14'999);
  EXPECT_EQ(r.socket->sent.size(), 3u);
  r.scheduler.advance(1);
  EXPECT_THAT(r.Ids(), ElementsAre(hid::kSessionInitiate, hid::kKeepAlive, hid::kTokenPassingPdu,
                                   hid::kKeepAlive));
}

TEST(NetworkChannel, KeepAliveFollowsTheTimeTheServerGranted) {
  Rig r;
  r.OpenSession(8'000, 8);  // warning: set to the nearest value the server allows
  EXPECT_EQ(r.channel->Get_Session(), TCommunication_Network::Session::Open);
  EXPECT_EQ(r.channel->Get_Inactivity_Ms(), 8'000u);
  // With 8,000 ms granted, each keep-alive follows the last by 4,000 ms. Status 8 still opens the
  // session, unlike the refusal with status 15 tested further down.
  for (int i = 0; i < 3; ++i) {
    r.scheduler.advance(4'000);
    r.socket->answer(r.socket->last(), ht::kResponse, 0, {});
  }
  EXPECT_THAT(r.Ids(), ElementsAre(hid::kSessionInitiate, hid::kKeepAlive, hid::kKeepAlive,
                                   hid::kKeepAlive));
}

// The PDU body is the HART frame alone, under the next sequence number. The reply reaches
// OnReceiveData with the five preambles put back in front.
TEST(NetworkChannel, ARequestGoesAsAPduWithoutPreamblesAndItsResponseIsDeliveredWithThem) {
  Rig r;
  r.OpenSession();
  r.SendCommand1();
  EXPECT_EQ(r.sendLamps, 1);
  const hartip::Message& pdu = r.socket->last();
  EXPECT_EQ(pdu.header.messageType, ht::kRequest);
  EXPECT_EQ(pdu.header.messageId, hid::kTokenPassingPdu);
  EXPECT_EQ(pdu.header.sequence, 1);
  EXPECT_EQ(pdu.body, kCommand1);

  r.socket->answer(pdu, ht::kResponse, 0, kReply1);
  ASSERT_EQ(r.delivered.size(), 1u);
  EXPECT_EQ(r.delivered[0], WithPreambles(kReply1));
  EXPECT_EQ(r.channel->Get_Byte_Count(), 0);
}

// Each request gets its own sequence number, and a reply is matched against the latest one only.
// Once delivered, that request is gone. A late answer to the first and a repeat answer to the
// second are both dropped.
TEST(NetworkChannel, OnlyTheResponseToTheLastRequestIsDelivered) {
  Rig r;
  r.OpenSession();
  r.SendCommand1();
  const hartip::Message first = r.socket->last();
  r.SendCommand1();
  const hartip::Message second = r.socket->last();
  ASSERT_EQ(second.header.sequence, first.header.sequence + 1);

  r.socket->answer(first, ht::kResponse, 0, kReply1);  // late: the tank has asked again
  EXPECT_TRUE(r.delivered.empty());
  r.socket->answer(second, ht::kResponse, 0, kReply1);
  EXPECT_EQ(r.delivered.size(), 1u);
  r.socket->answer(second, ht::kResponse, 0, kReply1);  // answered twice: no request left
  EXPECT_EQ(r.delivered.size(), 1u);
}

// A non-success answer to a PDU: the message type, the status byte and the text expected on panel
// 5.
struct RefusalCase {
  std::uint8_t type;
  std::uint8_t status;
  std::string text;
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

// A refusal delivers nothing and posts its text on panel 5 but keeps the session. The next good
// reply restores the open line on panel 6.
TEST_P(Refusal, IsSaidInRedAndAGoodResponseClearsIt) {
  Rig r;
  r.OpenSession();
  r.SendCommand1();
  r.socket->answer(r.socket->last(), GetParam().type, GetParam().status, {});
  EXPECT_TRUE(r.delivered.empty());
  EXPECT_EQ(r.status.back(), "5:" + GetParam().text);
  EXPECT_EQ(r.channel->Get_Session(), TCommunication_Network::Session::Open);

  r.SendCommand1();
  r.socket->answer(r.socket->last(), ht::kResponse, 0, kReply1);
  EXPECT_EQ(r.delivered.size(), 1u);
  EXPECT_EQ(r.status.back(), "6:127.0.0.2 open");
}

// A NAK, an error message and a response with non-zero status each get their own wording, with the
// status named in the text.
INSTANTIATE_TEST_SUITE_P(
    Answers, Refusal,
    ::testing::Values(
        RefusalCase{ht::kNak, 16,
                    "HART-IP Token-Passing PDU refused (NAK), session already "
                    "established"},
        RefusalCase{ht::kError, 2, "HART-IP Token-Passing PDU error, invalid selection"},
        RefusalCase{ht::kResponse, 5, "HART-IP Token-Passing PDU failed, too few data bytes"}));

// Before the session is open a request is dropped, yet the send lamp still lights. After accept,
// only the initiate has gone out.
TEST(NetworkChannel, WithoutASessionNothingIsWrittenButTheLampLights) {
  Rig r;
  r.channel->Open();
  r.SendCommand1();
  EXPECT_EQ(r.sendLamps, 1);
  EXPECT_TRUE(r.socket->sent.empty());
  r.socket->accept();
  r.SendCommand1();  // initiating: still no session
  EXPECT_THAT(r.Ids(), ElementsAre(hid::kSessionInitiate));
}

TEST(NetworkChannel, ALostConnectionIsMadeAgainWithGrowingWaits) {
  Rig r;
  r.OpenSession();
  r.scheduler.advance(100);
  // The loss at 100 ms posts the reason on panel 4 and the error on panel 5. It leaves the session
  // waiting to reconnect.
  r.socket->drop("Connection reset by peer");
  EXPECT_THAT(r.status, ::testing::IsSupersetOf({"4:127.0.0.2 lost: Connection reset by peer",
                                                 "5:Network Connection Error"}));
  EXPECT_EQ(r.channel->Get_Session(), TCommunication_Network::Session::Waiting);

  // Connects again 1 s, 2 s, 4 s after each failure...
  std::vector<std::int64_t> attempts;
  // Time moves on one ms at a time until a new connect shows up. The first two connects are
  // refused, so the wait doubles: 100 + 1,000 = 1,100, then + 2,000 = 3,100, then + 4,000 = 7,100.
  for (int i = 0; i < 3; ++i) {
    const std::size_t before = r.socket->connects.size();
    while (r.socket->connects.size() == before)
      r.scheduler.advance(1);
    attempts.push_back(r.scheduler.nowMs());
    if (i < 2) r.socket->refuse("Connection refused");
  }
  EXPECT_THAT(attempts, ElementsAre(1'100, 3'100, 7'100));
  EXPECT_EQ(r.status.back(), "5:Error opening 127.0.0.2");

  // ... and the new session starts its numbering afresh; the wait is short again.
  r.socket->accept();
  EXPECT_EQ(r.socket->last().header.messageId, hid::kSessionInitiate);
  EXPECT_EQ(r.socket->last().header.sequence, 0);
  r.socket->answer(r.socket->last(), ht::kResponse, 0, r.socket->last().body);
  EXPECT_EQ(r.status.back(), "6:127.0.0.2 open");
  EXPECT_EQ(r.channel->Get_Retry_Ms(), TCommunication_Network::kFirstRetryMs);
  EXPECT_TRUE(r.channel->Get_Logging());  // the loss started the diagnostic log
}

// Each refusal doubles the wait read afterwards, starting at 2,000 ms. 16,000 doubled would be
// 32,000, so the wait is held at 30,000 from then on. Advancing 60,000 ms between refusals reaches
// the next attempt each time.
TEST(NetworkChannel, TheWaitStopsGrowingAtThirtySeconds) {
  Rig r;
  r.channel->Open();
  std::vector<int> waits;
  for (int i = 0; i < 7; ++i) {
    r.socket->refuse("Connection refused");
    waits.push_back(r.channel->Get_Retry_Ms());
    r.scheduler.advance(60'000);
  }
  EXPECT_THAT(waits, ElementsAre(2'000, 4'000, 8'000, 16'000, 30'000, 30'000, 30'000));
}

// The five seconds run from the first unanswered request and are not restarted by the second. With
// requests at 0 and 1,000 ms, the loss comes at 5,000, not 6,000.
TEST(NetworkChannel, ARequestLeftUnansweredFiveSecondsDropsTheConnection) {
  Rig r;
  r.OpenSession();
  r.SendCommand1();
  r.scheduler.advance(1'000);
  r.SendCommand1();  // the tank asks again: the first request still waits
  r.scheduler.advance(3'999);
  EXPECT_EQ(r.channel->Get_Session(), TCommunication_Network::Session::Open);
  r.scheduler.advance(1);
  EXPECT_EQ(r.channel->Get_Session(), TCommunication_Network::Session::Waiting);
  EXPECT_THAT(r.status, ::testing::Contains("4:127.0.0.2 lost: no response for 5 s"));
}

TEST(NetworkChannel, ARefusedSessionIsTriedAgainLater) {
  Rig r;
  // Status 15 to the Session Initiate is a refusal: the session waits, panel 5 shows the error and
  // the log records the reason. A new connect follows 1,000 ms later.
  r.OpenSession(30'000, 15);
  EXPECT_EQ(r.channel->Get_Session(), TCommunication_Network::Session::Waiting);
  EXPECT_EQ(r.status.back(), "5:Error opening 127.0.0.2");
  EXPECT_THAT(r.channel->Get_Log(),
              ::testing::Contains(HasSubstr("all available sessions in use")));
  r.scheduler.advance(1'000);
  EXPECT_EQ(r.socket->connects.size(), 2u);
}

// A Session Close request from the server drops the session into waiting, the same as a broken
// connection.
TEST(NetworkChannel, TheServerClosingTheSessionIsALoss) {
  Rig r;
  r.OpenSession();
  hartip::Header close;
  close.messageType = ht::kRequest;
  close.messageId = hid::kSessionClose;
  r.socket->feed(hartip::encodeMessage(close, {}));
  EXPECT_EQ(r.channel->Get_Session(), TCommunication_Network::Session::Waiting);
  EXPECT_THAT(r.status, ::testing::Contains("4:127.0.0.2 lost: session closed by the server"));
}

// Bytes that cannot be framed as a message count as a loss. The reason is the status line just
// before the last one.
TEST(NetworkChannel, AStreamThatCannotBeFramedIsALoss) {
  Rig r;
  r.OpenSession();
  r.socket->feed({1, 1, 3, 0, 0, 1, 0, 2});
  EXPECT_EQ(r.channel->Get_Session(), TCommunication_Network::Session::Waiting);
  EXPECT_THAT(r.status.at(r.status.size() - 2), HasSubstr("fewer than its own 8"));
}

// Close sends Session Close with the next sequence, then waits kCloseWaitMs for the server's
// answer, which is preloaded in held. Only then does it disconnect. A closed session schedules
// nothing, so a minute later no keep-alive or reconnect has gone out.
TEST(NetworkChannel, CloseEndsTheSessionFirst) {
  Rig r;
  r.OpenSession();
  hartip::Header bye;
  bye.messageType = ht::kResponse;
  bye.messageId = hid::kSessionClose;
  bye.sequence = 1;
  r.socket->held = hartip::encodeMessage(bye, {});
  r.channel->Close();
  // The connection ends in order, the server's answer read.
  EXPECT_THAT(r.socket->finishWaits, ElementsAre(TCommunication_Network::kCloseWaitMs));
  EXPECT_THAT(r.channel->Get_Log(), ::testing::Contains(HasSubstr("127.0.0.2 closed")));
  EXPECT_THAT(r.Ids(), ElementsAre(hid::kSessionInitiate, hid::kSessionClose));
  EXPECT_EQ(r.socket->last().header.sequence, 1);
  EXPECT_FALSE(r.socket->connected);
  EXPECT_EQ(r.channel->Get_Session(), TCommunication_Network::Session::Closed);
  r.scheduler.advance(60'000);
  EXPECT_EQ(r.socket->connects.size(), 1u);  // nothing more: no keep-alive, no reconnect
  EXPECT_EQ(r.socket->sent.size(), 2u);
}

}  // namespace
}  // namespace tv
