/*
 * Drives the simulated HART-IP gateway in virtual time through the master's own HART-IP codec and
 * checks what each client gets back. A Rig owns a manual scheduler, a multidrop line and the
 * gateway. Each Connect registers a Client whose callbacks turn the gateway's output into decoded
 * messages stamped with the virtual time they arrived, while Ask and Open encode requests and hand
 * them to the gateway by connection id. The tests cover session grants, refusals, line timing,
 * inactivity, framing and reply extraction. The last three tests use a real poll scheduler, a
 * loopback TCP socket and the TCP and UDP listeners.
 */
#include "sim/hart_ip_gateway.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <system_error>

#include "comm/hart_ip_header.h"
#include "comm/tcp_socket.h"
#include "event/manual_scheduler.h"
#include "event/poll_scheduler.h"
#include "sim/hart_ip_listener.h"
#include "sim/hart_ip_udp_listener.h"
#include "sim/multidrop.h"
#include "sim_test_support.h"

// The simulated gateway, spoken to with the master's own HART-IP codec.
namespace tv::sim {
namespace {

using namespace testing;
using ::testing::ElementsAre;
namespace ht = tv::hartip::type;
namespace hid = tv::hartip::id;

// A request frame as the network carries it: no preambles.
Bytes WithoutPreambles(const Bytes& request) {
  // Drops exactly five leading bytes, the preambles shortRequest puts ahead of the frame; a
  // request with a different preamble count would lose or keep frame bytes.
  return Bytes(request.begin() + 5, request.end());
}

// The test's view of one gateway connection; got and at run in parallel, so at[i] is the virtual
// time at which got[i] was delivered.
struct Client {
  int id = 0;
  // Reassembles the byte chunks the gateway writes into whole messages, holding any partial
  // message until more bytes come.
  tv::hartip::MessageStream in;
  std::vector<tv::hartip::Message> got;
  std::vector<std::int64_t> at;
  bool closed = false;
};

// Member declaration order matters: scheduler and line are built before gateway, which is
// constructed from both.
struct Rig {
  explicit Rig(std::vector<SensorConfig> sensors = {radar()}, GatewayConfig config = {})
      : line(sensors, 0), gateway(scheduler, line, config) {}

  Client& Connect() {
    // Clients are held by unique_ptr so the raw pointer the callbacks capture stays valid when the
    // vector grows.
    clients.push_back(std::make_unique<Client>());
    Client* c = clients.back().get();
    // The id returned here is what receive needs to route requests; the first callback takes
    // outgoing bytes, the second marks the connection closed.
    c->id = gateway.connect(GatewayLink{[this, c](std::span<const std::uint8_t> b) {
                                          c->in.feed(b);
                                          // Drains every complete message now buffered, so one
                                          // write carrying several messages yields several
                                          // entries.
                                          while (auto m = c->in.take()) {
                                            c->got.push_back(*m);
                                            c->at.push_back(scheduler.nowMs());
                                          }
                                        },
                                        [c] { c->closed = true; }});
    return *c;
  }
  // Only type, id and sequence are set; other header fields keep their defaults, so the gateway's
  // answers can be matched by the echoed sequence.
  void Ask(Client& c, std::uint8_t messageId, std::uint16_t sequence, const Bytes& body = {}) {
    tv::hartip::Header h;
    h.messageType = ht::kRequest;
    h.messageId = messageId;
    h.sequence = sequence;
    gateway.receive(c.id, tv::hartip::encodeMessage(h, body));
  }
  // Always uses sequence 0; the defaults ask for a 30-second inactivity close as master 1.
  void Open(Client& c, std::uint32_t inactivityMs = 30'000, std::uint8_t master = 1) {
    Ask(c, hid::kSessionInitiate, 0, tv::hartip::sessionInitiateBody(master, inactivityMs));
  }

  ManualScheduler scheduler;
  Multidrop line;
  HartIpGateway gateway;
  std::vector<std::unique_ptr<Client>> clients;
};

struct InitiateCase {
  Bytes body;
  std::uint8_t status;
  std::uint32_t granted;  // 0: no session
};

// Each case is one session-initiate body, the status the gateway must answer with, and the
// inactivity time it grants.
class Initiate : public ::testing::TestWithParam<InitiateCase> {};

TEST_P(Initiate, GrantsASessionWithinTheGatewaysLimits) {
  Rig r;
  Client& c = r.Connect();
  r.Ask(c, hid::kSessionInitiate, 4, GetParam().body);
  ASSERT_EQ(c.got.size(), 1u);
  const auto& m = c.got[0];
  EXPECT_EQ(m.header.messageType, ht::kResponse);
  EXPECT_EQ(m.header.messageId, hid::kSessionInitiate);
  EXPECT_EQ(m.header.sequence, 4);
  EXPECT_EQ(m.header.status, GetParam().status);
  // A nonzero granted value means exactly one session must exist afterwards; zero means the
  // request left none.
  EXPECT_EQ(r.gateway.sessions(), GetParam().granted ? 1u : 0u);
  if (GetParam().granted) {
    const auto p = tv::hartip::readSessionInitiateBody(m.body);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->inactivityCloseMs, GetParam().granted);
  }
}

// The first two cases are granted as asked, including the one the comment marks as a secondary
// master. The next two ask for less and more than the gateway allows and are granted 1'000 and
// 600'000 ms with status 8. A body one byte short gets status 5, and a first byte of 7 gets status
// 2; neither opens a session.
INSTANTIATE_TEST_SUITE_P(
    Bodies, Initiate,
    ::testing::Values(InitiateCase{{1, 0, 0, 0x75, 0x30}, 0, 30'000},
                      InitiateCase{{0, 0, 0, 0x75, 0x30}, 0, 30'000},  // a secondary master
                      InitiateCase{{1, 0, 0, 0x00, 0x0A}, 8, 1'000},
                      InitiateCase{{1, 0x10, 0, 0, 0}, 8, 600'000},
                      InitiateCase{{1, 0, 0, 0x75}, 5, 0},
                      InitiateCase{{7, 0, 0, 0x75, 0x30}, 2, 0}));

// A second initiate on a connection that already holds a session gets status 16; with maxSessions
// at 2, the third connection's request gets 15. Refusals leave every connection open, so three
// connections remain.
TEST(Gateway, RefusesASecondSessionOnAConnectionAndOneTooMany) {
  GatewayConfig config;
  config.maxSessions = 2;
  Rig r({radar()}, config);
  Client& a = r.Connect();
  r.Open(a);
  r.Open(a);
  EXPECT_EQ(a.got.back().header.status, 16);
  Client& b = r.Connect();
  r.Open(b);
  Client& c = r.Connect();
  r.Open(c);
  EXPECT_EQ(b.got.back().header.status, 0);
  EXPECT_EQ(c.got.back().header.status, 15);
  EXPECT_EQ(r.gateway.sessions(), 2u);
  EXPECT_EQ(r.gateway.connections(), 3u);
}

// The gateway holds the reply until the line's time has passed. That time is the 30 ms turnaround
// plus the byte time of request and reply at 1200 baud.
TEST(Gateway, PassesAPduToTheLineAndReturnsTheReplyFrameAfterTheLinesTime) {
  GatewayConfig config;
  config.line = LineTiming{1200, 30};
  Rig r({radar()}, config);
  Client& c = r.Connect();
  r.Open(c);
  const Bytes request = shortRequest(0);
  r.Ask(c, hid::kTokenPassingPdu, 9, WithoutPreambles(request));
  EXPECT_EQ(c.got.size(), 1u);  // not yet: the loop behind the gateway is slow

  // A fresh Bench sends the same request so the test knows what the sensor puts on the line and
  // how long it is.
  const Bytes onLine = joined(Bench().send(request).at(0));
  // The request and the reply cross the 1200-baud loop, after the sensor's turnaround.
  const std::int64_t due = 30 + byteTimeMs(request.size() + onLine.size(), 1200);
  // One millisecond before the due time nothing has arrived; one more millisecond delivers it
  // exactly at due, as checked through c.at.
  r.scheduler.advance(due - 1);
  EXPECT_EQ(c.got.size(), 1u);
  r.scheduler.advance(1);
  ASSERT_EQ(c.got.size(), 2u);
  const auto& m = c.got[1];
  EXPECT_EQ(m.header.messageType, ht::kResponse);
  EXPECT_EQ(m.header.sequence, 9);
  EXPECT_EQ(m.header.status, 0);
  EXPECT_EQ(m.body, Bytes(onLine.begin() + 5, onLine.end()));  // the frame, no preambles
  EXPECT_EQ(c.at[1], due);
}

// Address 2 holds a sensor with the no-reply fault and address 5 holds none; both cases end in the
// same error after 300 ms.
TEST(Gateway, AnswersAnErrorWhenNoDeviceReplies) {
  SensorConfig silent = ultrasonic();
  silent.identity.pollingAddress = 2;
  ASSERT_FALSE(addFault(silent.faults, "no-reply").has_value());
  Rig r({radar(), silent});
  Client& c = r.Connect();
  r.Open(c);
  for (const std::uint8_t address : {2, 5}) {
    const std::size_t before = c.got.size();
    // The sequence is set to the address so each error can be tied to its request.
    r.Ask(c, hid::kTokenPassingPdu, address, WithoutPreambles(shortRequest(address)));
    r.scheduler.advance(299);
    EXPECT_EQ(c.got.size(), before) << "address " << int{address};
    r.scheduler.advance(1);
    ASSERT_EQ(c.got.size(), before + 1) << "address " << int{address};
    EXPECT_EQ(c.got.back().header.messageType, ht::kError);
    EXPECT_EQ(c.got.back().header.status, 2);
    EXPECT_EQ(c.got.back().header.sequence, address);
    EXPECT_TRUE(c.got.back().body.empty());
  }
}

// The order of answers follows the order of requests: PDU and keep-alive before any session are
// errors with status 2, the initiate succeeds, the unknown id 4 is a NAK with status 2, and a
// version-2 header is a NAK with status 14.
TEST(Gateway, RequestsOutsideASessionOrUnknownAreRefused) {
  Rig r;
  Client& c = r.Connect();
  r.Ask(c, hid::kTokenPassingPdu, 1, WithoutPreambles(shortRequest(0)));
  r.Ask(c, hid::kKeepAlive, 2);
  r.Open(c);
  r.Ask(c, 4, 3);  // a message id the gateway does not know
  tv::hartip::Header v2;
  v2.version = 2;
  v2.messageId = hid::kKeepAlive;
  v2.sequence = 5;
  r.gateway.receive(c.id, tv::hartip::encodeMessage(v2, {}));
  std::vector<std::pair<int, int>> answers;
  for (const auto& m : c.got)
    answers.emplace_back(m.header.messageType, m.header.status);
  EXPECT_THAT(answers, ElementsAre(std::pair{ht::kError, 2}, std::pair{ht::kError, 2},
                                   std::pair{ht::kResponse, 0}, std::pair{ht::kNak, 2},
                                   std::pair{ht::kNak, 14}));
}

// The keep-alive at 1'500 ms restarts the 2'000 ms timer, so the close comes at 3'500 ms rather
// than 2'000. The gateway then sends its own session-close request, the third message, and drops
// the connection.
TEST(Gateway, AnIdleSessionIsClosedAtItsInactivityTimeAndKeepAliveKeepsItOpen) {
  Rig r;
  Client& c = r.Connect();
  r.Open(c, 2'000);
  r.scheduler.advance(1'500);
  r.Ask(c, hid::kKeepAlive, 1);
  EXPECT_EQ(c.got.back().header.messageId, hid::kKeepAlive);
  r.scheduler.advance(1'999);
  EXPECT_FALSE(c.closed);
  r.scheduler.advance(1);
  EXPECT_TRUE(c.closed);
  ASSERT_EQ(c.got.size(), 3u);
  EXPECT_EQ(c.got.back().header.messageType, ht::kRequest);
  EXPECT_EQ(c.got.back().header.messageId, hid::kSessionClose);
  EXPECT_EQ(r.gateway.connections(), 0u);
}

TEST(Gateway, SessionCloseIsAnsweredAndEndsTheConnection) {
  Rig r;
  Client& c = r.Connect();
  r.Open(c);
  r.Ask(c, hid::kSessionClose, 1);
  EXPECT_EQ(c.got.back().header.messageType, ht::kResponse);
  EXPECT_EQ(c.got.back().header.messageId, hid::kSessionClose);
  EXPECT_TRUE(c.closed);
  EXPECT_EQ(r.gateway.sessions(), 0u);
}

// Eight bytes the codec cannot frame end the connection at once, without any answer.
TEST(Gateway, AStreamThatCannotBeFramedEndsTheConnection) {
  Rig r;
  Client& c = r.Connect();
  r.gateway.receive(c.id, Bytes{1, 0, 2, 0, 0, 1, 0, 4});
  EXPECT_TRUE(c.closed);
  EXPECT_EQ(r.gateway.connections(), 0u);
}

// replyFrame skips the noise and preambles ahead of the frame and drops bytes after its checksum.
// It gives the same frame when the bytes come split over two segments at 0 and 40 ms.
TEST(ReplyFrame, TakesTheFrameOutOfWhatTheSensorPutOnTheLine) {
  const Bytes frame{0x86, 0xA6, 0x0A, 0, 0, 1, 1, 3, 0, 0, 0x2C, 0x8C};
  Bytes noisy{0x12, 0x00, 0xFF, 0xFF, 0xFF};
  noisy.insert(noisy.end(), frame.begin(), frame.end());
  noisy.push_back(0x55);  // noise after the checksum
  EXPECT_EQ(replyFrame({Segment{0, noisy}}), frame);
  EXPECT_EQ(replyFrame({Segment{0, Bytes(noisy.begin(), noisy.begin() + 9)},
                        Segment{40, Bytes(noisy.begin() + 9, noisy.end())}}),
            frame);
  // A single segment built with its third field set, and two bytes that hold no frame, both give
  // an empty result.
  EXPECT_FALSE(replyFrame({Segment{0, {0x00}, true}}));
  EXPECT_FALSE(replyFrame({Segment{0, {0x12, 0x34}}}));
}

// Over real TCP on a loopback address: the listener, the master's socket and a session.
TEST(GatewayOverTcp, ASessionAndARequestOverLoopback) {
  PollScheduler scheduler;
  Multidrop line({radar()}, scheduler.nowMs());
  HartIpGateway gateway(scheduler, line);
  // Port 0 lets the system choose a free port, so port() must report a real one.
  HartIpListener listener(scheduler, gateway, "127.0.0.3", 0);
  ASSERT_GT(listener.port(), 0);

  TcpSocket socket(scheduler);
  tv::hartip::MessageStream in;
  std::vector<tv::hartip::Message> got;
  std::string closed;
  // Both requests are written back to back on connect, so the gateway must take the PDU only after
  // the initiate has been handled from the same stream.
  socket.onConnected = [&] {
    socket.write(tv::hartip::encodeMessage(
        {1, ht::kRequest, hid::kSessionInitiate, 0, 0, 0},
        tv::hartip::sessionInitiateBody(tv::hartip::kPrimaryMaster, 30'000)));
    socket.write(tv::hartip::encodeMessage({1, ht::kRequest, hid::kTokenPassingPdu, 0, 1, 0},
                                           WithoutPreambles(shortRequest(0))));
  };
  // Reads up to 4096 bytes and shrinks the buffer to what was read. Once the initiate response and
  // the PDU reply are both in, it asks to close the session.
  socket.onDataAvailable = [&](std::size_t) {
    Bytes b(4096);
    b.resize(socket.read(b));
    in.feed(b);
    while (auto m = in.take())
      got.push_back(*m);
    if (got.size() == 2)
      socket.write(tv::hartip::encodeMessage({1, ht::kRequest, hid::kSessionClose, 0, 2, 0}, {}));
  };
  // Quitting on close ends runFor early; the 10'000 ms there is only an upper bound.
  socket.onClosed = [&](const std::string& reason) {
    closed = reason;
    scheduler.quit();
  };
  socket.connect({"127.0.0.3", listener.port()});
  scheduler.runFor(10'000);

  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].header.status, 0);
  EXPECT_EQ(got[1].header.messageId, hid::kTokenPassingPdu);
  // The HART-IP body carries no preambles, so three are put back for decodeReply to accept the
  // frame.
  Bytes preambled{0xFF, 0xFF, 0xFF};
  preambled.insert(preambled.end(), got[1].body.begin(), got[1].body.end());
  const auto reply = decodeReply(preambled);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->command, 0);
  EXPECT_EQ(got[2].header.messageId, hid::kSessionClose);
  EXPECT_EQ(closed, "closed by the server");
  EXPECT_FALSE(socket.isConnected());
}

// The listener is destroyed with its scope, so its port has nothing bound when the socket connects
// and the connection is refused.
TEST(GatewayOverTcp, NobodyListeningIsARefusal) {
  PollScheduler scheduler;
  int port = 0;
  {
    Multidrop line({radar()}, 0);
    HartIpGateway gateway(scheduler, line);
    HartIpListener listener(scheduler, gateway, "127.0.0.3", 0);
    port = listener.port();
  }
  TcpSocket socket(scheduler);
  std::string closed;
  bool connected = false;
  socket.onConnected = [&] { connected = true; };
  socket.onClosed = [&](const std::string& reason) {
    closed = reason;
    scheduler.quit();
  };
  socket.connect({"127.0.0.3", port});
  scheduler.runFor(10'000);
  EXPECT_FALSE(connected);
  EXPECT_EQ(closed, "Connection refused");
}

// What a listener of the gateway says when it cannot take its address; empty when it can.
std::string ListenFailure(bool udp, const std::string& host, int port) {
  PollScheduler scheduler;
  Multidrop line({radar()}, 0);
  HartIpGateway gateway(scheduler, line);
  try {
    if (udp) {
      HartIpUdpListener listener(scheduler, gateway, host, port);
    } else {
      HartIpListener listener(scheduler, gateway, host, port);
    }
  } catch (const std::system_error& e) {
    return e.what();
  }
  return {};
}

// The tcp and udp listeners hold their ports for the whole test, so the third and fourth cases
// collide with them. The host name is refused because only a dotted IPv4 address is taken.
// StartsWith is used because the system's error text follows the ": ".
TEST(GatewayListeners, SayWhyTheyCannotTakeTheirAddress) {
  PollScheduler scheduler;
  Multidrop line({radar()}, 0);
  HartIpGateway gateway(scheduler, line);
  const HartIpListener tcp(scheduler, gateway, "127.0.0.3", 0);
  const HartIpUdpListener udp(scheduler, gateway, "127.0.0.3", 0);
  struct Case {
    bool udp;
    std::string host;
    int port;
    std::string said;
  };
  const Case cases[] = {
      {false, "localhost", 0, "not an IPv4 address: localhost: "},
      {true, "localhost", 0, "not an IPv4 address: localhost: "},
      {false, "127.0.0.3", tcp.port(), "listen on 127.0.0.3:" + std::to_string(tcp.port()) + ": "},
      {true, "127.0.0.3", udp.port(), "bind UDP 127.0.0.3:" + std::to_string(udp.port()) + ": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    EXPECT_THAT(ListenFailure(c.udp, c.host, c.port), ::testing::StartsWith(c.said));
  }
  // Another address of the loopback is free.
  EXPECT_EQ(ListenFailure(false, "127.0.0.4", tcp.port()), "");
  // A UDP listener on the other loopback address may reuse the port too.
  EXPECT_EQ(ListenFailure(true, "127.0.0.4", udp.port()), "");
}

}  // namespace
}  // namespace tv::sim
