/*
 * Runs a SimulatedSensor behind a SimulatedPort on a ManualScheduler and checks when the port
 * delivers the reply. The reply comes after the request's own line time and a fixed turnaround,
 * then at 11 bits per byte at the set baud rate. Other cases add faults that break, split or delay
 * the reply. ChannelLink puts the master's TCommunication_Serial on the same kind of port and
 * checks that it takes an answer only after its quiet gap.
 */
#include <gtest/gtest.h>

#include "comm/communication_serial.h"
#include "event/manual_scheduler.h"
#include "sim/faults.h"
#include "sim/simulated_port.h"
#include "sim_test_support.h"

namespace tv::sim {
namespace {

using namespace testing;

// One delivery: the virtual time and how many bytes were handed over together.
struct Arrival {
  std::int64_t ms;
  std::size_t count;
  bool operator==(const Arrival&) const = default;
};

// A sensor on a port under virtual time, with every delivery recorded.
struct Link {
  // The 20 is the turnaround in ms that the timing checks add. Members are built in declaration
  // order, so scheduler must stay declared before sensor and port, which use it here.
  explicit Link(SensorConfig config = radar(), int baud = 1200)
      : sensor(config, scheduler.nowMs()), port(scheduler, sensor, 20) {
    // Reads everything announced at each delivery, so received holds the reply bytes in order.
    port.onDataAvailable = [this](std::size_t n) {
      arrivals.push_back({scheduler.nowMs(), n});
      std::vector<std::uint8_t> b(n);
      b.resize(port.read(b));
      received.insert(received.end(), b.begin(), b.end());
    };
    port.open(SerialSettings{baud});
  }
  ManualScheduler scheduler;
  SimulatedSensor sensor;
  SimulatedPort port;
  std::vector<Arrival> arrivals;
  Bytes received;
};

TEST(SimulatedPort, DeliversEachReplyByteAt1200BaudAfterTheTurnaround) {
  Link link;
  const Bytes request = shortRequest(0);  // 10 bytes: 91 ms on the line
  link.port.write(request);
  // The first byte is due at 91 + 20 = 111 ms, so nothing has arrived at 110.
  link.scheduler.advance(110);
  EXPECT_TRUE(link.arrivals.empty());
  link.scheduler.advance(1000);
  // A separate Bench answering the same request gives the bytes the port must deliver.
  const Bytes expected = joined(Bench().send(request).at(0));
  ASSERT_EQ(link.received, expected);
  ASSERT_EQ(link.arrivals.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    // Each byte adds 11000/1200 ms, truncated per byte: byte 1 at 120, byte 2 at 129.
    const std::int64_t due = 91 + 20 + static_cast<std::int64_t>(k) * 11000 / 1200;
    EXPECT_EQ(link.arrivals[k], (Arrival{due, 1})) << "byte " << k;
  }
}

// The modem loses its carrier instead of answering: the port reads one zero byte with a framing
// error and a break, once; the next reply is whole again.
TEST(SimulatedPort, ALineBreakInsteadOfTheReplyIsAZeroWithAnErrorAndABreak) {
  Link link(radar());
  ASSERT_FALSE(addFault(link.sensor.faults(), "line-break=1").has_value());
  link.port.write(shortRequest(0));
  link.scheduler.advance(1000);
  EXPECT_EQ(link.received, Bytes{0x00});
  // Reading a flag clears it, so the second reads are false.
  EXPECT_TRUE(link.port.lineError());
  EXPECT_TRUE(link.port.lineBreak());
  EXPECT_FALSE(link.port.lineError());
  EXPECT_FALSE(link.port.lineBreak());
  link.received.clear();
  link.port.write(shortRequest(0));
  link.scheduler.advance(1000);
  Bench whole;  // its second reply, past the cold start
  whole.send(shortRequest(0));
  EXPECT_EQ(link.received, joined(whole.send(shortRequest(0)).at(0)));
  EXPECT_FALSE(link.port.lineBreak());
}

TEST(SimulatedPort, FasterLinesDeliverSeveralBytesAMillisecond) {
  Link link(radar(), 19200);
  link.port.write(shortRequest(0));  // 10 bytes: 5 ms
  link.scheduler.advance(1000);
  ASSERT_EQ(link.received.size(), 34u);
  // The request takes 110000/19200, truncated to 5 ms, and the last byte comes at 25 + 18 = 43 ms.
  // Several bytes share a millisecond and arrive in one delivery, so there are fewer arrivals than
  // bytes.
  EXPECT_EQ(link.arrivals.front().ms, 5 + 20);
  EXPECT_EQ(link.arrivals.back().ms, 5 + 20 + 33 * 11000 / 19200);
  EXPECT_LT(link.arrivals.size(), 34u);
}

TEST(SimulatedPort, SplitRepliesPauseBetweenPiecesAndDelayedOnesStartLater) {
  SensorConfig config = radar();
  ASSERT_FALSE(addFault(config.faults, "split=20,400").has_value());
  ASSERT_FALSE(addFault(config.faults, "delay=1000").has_value());
  Link link(config);
  link.port.write(shortRequest(0));
  link.scheduler.advance(5000);
  ASSERT_EQ(link.arrivals.size(), 34u);
  EXPECT_EQ(link.arrivals[0].ms, 91 + 20 + 1000);
  // Byte 20 starts the second piece: 400 ms after the first piece has ended.
  EXPECT_EQ(link.arrivals[20].ms, 91 + 20 + 1000 + 20 * 11000 / 1200 + 400);
}

TEST(SimulatedPort, ClosingDropsWhatIsOnTheLineAndAClosedPortSendsNothing) {
  Link link;
  link.port.write(shortRequest(0));
  // By 150 ms only the bytes due from 111 to 147 ms have arrived.
  link.scheduler.advance(150);
  link.port.close();
  link.scheduler.advance(1000);
  EXPECT_LT(link.received.size(), 34u);
  const auto before = link.port.written().size();
  link.port.write(shortRequest(0));
  // A write to a closed port is not recorded in written().
  EXPECT_EQ(link.port.written().size(), before);
}

TDevice_Record serialDevice() {
  TDevice_Record d;
  d.Device_ID = 1;
  d.TankID = 1;
  d.CommType = ctSerial_1200Baud;
  d.CommNumber = 1;
  return d;
}

// The master's serial channel on the simulated line: answers complete after 380 ms of quiet.
struct ChannelLink {
  explicit ChannelLink(SensorConfig config = radar())
      : sensor(config, scheduler.nowMs()),
        channel(serialDevice(), scheduler, std::make_unique<SimulatedPort>(scheduler, sensor)) {
    // Records each complete answer with its time and empties the channel's buffer for the next
    // one.
    channel.OnReceiveData = [this](std::span<const std::uint8_t> msg, int count) {
      answers.push_back({scheduler.nowMs(), Bytes(msg.begin(), msg.begin() + count)});
      channel.Clear_Buffer();
      return true;
    };
    channel.Open();
  }
  void sendIdentityRequest() {
    // Short frame to polling address 0 with command 0; 0x82 is the XOR of 02 80 00 00.
    const Bytes frame{0x02, 0x80, 0x00, 0x00, 0x82};
    channel.Send(4, std::string(5, '\xFF'), frame);
  }
  struct Answer {
    std::int64_t ms;
    Bytes bytes;
  };
  ManualScheduler scheduler;
  SimulatedSensor sensor;
  TCommunication_Serial channel;
  std::vector<Answer> answers;
};

TEST(SimulatedPort, TheSerialChannelTakesTheReplyAfterThe380MsQuietGap) {
  ChannelLink link;
  link.sendIdentityRequest();
  link.scheduler.advance(2000);
  ASSERT_EQ(link.answers.size(), 1u);
  // 363000/1200 truncates to 302, so the last byte comes at 413 ms and the answer at 793 ms.
  const std::int64_t lastByte = 91 + 20 + 33 * 11000 / 1200;
  EXPECT_EQ(link.answers[0].ms, lastByte + 380);
  const auto reply = decodeReply(link.answers[0].bytes);
  ASSERT_TRUE(reply.has_value());
  // Data bytes 1 and 2 are read as one big-endian value.
  EXPECT_EQ(reply->data[1] * 256 + reply->data[2], 0xE1B6);
}

TEST(SimulatedPort, APauseLongerThanTheQuietGapSplitsTheAnswerForTheChannel) {
  struct Case {
    const char* split;
    std::size_t answers;
  };
  // A 300 ms pause stays under the 380 ms gap and leaves one answer; 400 ms exceeds it and splits
  // the reply into two answers.
  for (const Case c : {Case{"split=17,300", 1}, Case{"split=17,400", 2}}) {
    SensorConfig config = radar();
    ASSERT_FALSE(addFault(config.faults, c.split).has_value());
    ChannelLink link(config);
    link.sendIdentityRequest();
    link.scheduler.advance(3000);
    EXPECT_EQ(link.answers.size(), c.answers) << c.split;
  }
}

}  // namespace
}  // namespace tv::sim
