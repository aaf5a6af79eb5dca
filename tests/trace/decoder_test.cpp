// The frame log's words for the frames of the command catalogue: requests as the master's own
// encoders write them, replies as a sensor would send them (built here, apart from the master's
// codec).

#include "trace/transaction_decoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

#include "hart/radar.h"
#include "sim/wire.h"
#include "support/fake_channel.h"
#include "support/frames.h"
#include "trace/request_text.h"

namespace tv::test {
namespace {

// Serves both as the command queue's clock and as the date written by command 18, so expected
// texts stay the same on every run.
TDateTime FixedNow() {
  return EncodeDateTime(2026, 12, 13, 10, 30, 0);
}

// A test's name from the words of its case.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& c) {
  // Keeps only letters and digits, as GoogleTest requires for parameter names: "tag, descriptor,
  // date" becomes tagdescriptordate.
  std::string name;
  for (const char* p = c.param.what; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  return name;
}

// Builds a sensor's fixed-width packed text field with the simulator's wire helpers, apart from
// the master's codec; chars is the field's character count.
Bytes Packed(std::string_view text, std::size_t chars) {
  return sim::wire::packAscii(text, chars);
}

Bytes Wire(const FakeChannel::Sent& s) {
  // The preamble is put before the frame, as on the line, because DecodeRequest parses the whole
  // transmission.
  Bytes out(s.preamble.begin(), s.preamble.end());
  out.insert(out.end(), s.frame.begin(), s.frame.end());
  return out;
}

// A radar session of the master that has read its sensor's identity, on a channel that keeps
// what it is given to send.
struct Master {
  // Member order matters: the scheduler and queue must exist before the channel and session that
  // take them.
  ManualScheduler scheduler;
  TCommandQueue queue{&FixedNow};
  FakeChannel channel{scheduler};
  THART_Radar_Alpha hart{&channel, 0, queue};
  // Delivers an identity reply at construction, so later requests carry the long address taken
  // from that identity.
  Master() { channel.Deliver(IdentityReply(Identity{})); }
  void Send(int command, const std::string& text = {}, const std::string& text2 = {},
            int byteOrInt = 0, float h = 0, float l = 0) {
    // One entry point for every command; arguments a command does not use keep their defaults.
    hart.SendCommand_byValue(static_cast<std::uint8_t>(command), text, text2, FixedNow(), byteOrInt,
                             h, l);
  }
};

struct RequestCase {
  const char* what;
  std::function<void(Master&)> send;
  int command;
  const char* data;
};

void PrintTo(const RequestCase& c, std::ostream* os) {
  *os << c.what;
}

class RequestWords : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestWords, SayWhatTheEncoderPutOnTheWire) {
  const RequestCase& c = GetParam();
  Master m;
  c.send(m);
  // back() takes the frame the case's own send produced, after any frames sent earlier.
  ASSERT_FALSE(m.channel.sent.empty());
  const DecodedFrame f = DecodeRequest(Wire(m.channel.sent.back()));
  EXPECT_EQ(f.command, c.command);
  EXPECT_EQ(f.data, c.data);
  EXPECT_EQ(f.status, "");
  // Command 0 goes to polling address 0; every other command carries the long address learnt from
  // the identity.
  EXPECT_EQ(f.address, c.command == 0 ? "polling address 0" : "A1 B6 12 34 56");
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, RequestWords,
    ::testing::Values(
        RequestCase{"identity", [](Master& m) { m.Send(0); }, 0, ""},
        RequestCase{"distance", [](Master& m) { m.Send(1); }, 1, ""},
        RequestCase{"address and loop mode", [](Master& m) { m.Send(6); }, 6,
                    "polling address 0, loop current Enabled"},
        RequestCase{"address only", [](Master& m) { m.Send(6, "x"); }, 6, "polling address 0"},
        RequestCase{"message", [](Master& m) { m.Send(17, "Level ok"); }, 17,
                    "message \"LEVEL OK\""},
        RequestCase{"tag, descriptor, date", [](Master& m) { m.Send(18, "tank1", "north side"); },
                    18, "tag \"TANK1\", descriptor \"NORTH SIDE\", date 2026-12-13"},
        RequestCase{"final assembly", [](Master& m) { m.Send(19, {}, {}, 123456); }, 19,
                    "final assembly 123456"},
        RequestCase{"long tag", [](Master& m) { m.Send(22, "Tank farm 7"); }, 22,
                    "long tag \"Tank farm 7\""},
        RequestCase{"damping", [](Master& m) { m.Send(34, {}, {}, 0, 2.5f); }, 34, "damping 2.5 s"},
        RequestCase{"range", [](Master& m) { m.Send(35, {}, {}, 45, 1.5f, 10.25f); }, 35,
                    "Meters, 20 mA 1.5, 4 mA 10.25"},
        RequestCase{"fixed current", [](Master& m) { m.Send(40, {}, {}, 0, 12.0f); }, 40,
                    "current 12 mA"},
        RequestCase{"units", [](Master& m) { m.Send(44, {}, {}, 47); }, 44, "PV unit Inches"},
        RequestCase{"preambles", [](Master& m) { m.Send(59, {}, {}, 7); }, 59, "preambles 7"},
        RequestCase{"pipe range", [](Master& m) { m.Send(126, {}, {}, 3, 1.5f, 2.5f); }, 126,
                    "echo times 4 mA 1, 20 mA 1, byte 3, 1.5, 2.5"},
        RequestCase{"loss-of-echo time", [](Master& m) { m.Send(129, {}, {}, 3); }, 129, "byte 3"},
        RequestCase{"pipe mode", [](Master& m) { m.Send(132, {}, {}, 1, 1200.4f, 3400.6f); }, 132,
                    "pipe on, echo times 4 mA 3401, 20 mA 1200"},
        RequestCase{"fixed current, device specific",
                    [](Master& m) { m.Send(140, {}, {}, 1, 8.5f); }, 140, "current 8.5 mA, byte 1"},
        RequestCase{"calibration date block", [](Master& m) { m.hart.Cmd_150(4); }, 150,
                    "step 4, address 46, length 3, 0D 0C 7E"},
        RequestCase{"calibration flag cleared", [](Master& m) { m.hart.Cmd_Reset_calibration(); },
                    123, "address 173, length 1, 00"},
        RequestCase{"self-cleaning",
                    [](Master& m) {
                      // The self-cleaning request is built from raw bytes passed to SendBytes
                      // rather than through SendCommand_byValue.
                      m.hart.SendBytes(Bytes{0, 161, 3, 160, 4, 2});
                    },
                    161, "byte 160, filter 4, burst 2"}),
    CaseName<RequestCase>);

TEST(RequestWords, AFrameCutShortOrSpoiltSaysSo) {
  Master m;
  m.Send(34, {}, {}, 0, 2.5f);
  Bytes wire = Wire(m.channel.sent.back());
  // Dropping the last two bytes leaves a frame shorter than its length byte promises.
  Bytes cut(wire.begin(), wire.end() - 2);
  EXPECT_EQ(DecodeRequest(cut).status, "frame cut short");
  // Flipping one bit of the last byte spoils the checksum, yet the command number is still read
  // and reported.
  wire.back() ^= 0x01;
  const DecodedFrame spoilt = DecodeRequest(wire);
  EXPECT_EQ(spoilt.status, "checksum error");
  EXPECT_EQ(spoilt.command, 34);
  EXPECT_EQ(DecodeRequest(Bytes{0xFF, 0xFF, 0x55}).status, "no request frame");
  // With no frame found, the command is -1.
  EXPECT_EQ(DecodeRequest(Bytes{0xFF, 0xFF}).command, -1);
}

// Device type and id of each simulated sensor; ReplyWords picks one by the case's device type.
const Address kRadar{0xE1B6, {0x12, 0x34, 0x56}};
const Address kUltrasonic{0xE281, {0x00, 0x00, 0x02}};

// Replies at time 0; these tests check only the decoded words, not the time stamps.
Transaction Reply(const Bytes& bytes) {
  return Transaction{0, Transaction::Direction::Reply, bytes};
}

// The decoder sees the sensor's identity.
void Identify(TransactionDecoder& d, std::uint16_t deviceType, std::array<std::uint8_t, 3> id) {
  // The decoder learns the device type from an identity reply, and that choice selects
  // device-specific readers, such as command 125 for radar or ultrasonic.
  Identity i;
  i.deviceType = deviceType;
  i.id = id;
  d.Decode(Reply(IdentityReply(i)));
}

Bytes RadarBlock() {
  Bytes d;
  // Echo times are written out of order; the decoder lists them sorted, 1000, 1100, 1800, 2400,
  // and the fifth value shows as the sensor limit.
  for (std::uint16_t et : {1100, 2400, 1800, 1000, 2600})  // 30, 219.51, 126.75, 17.5 in; limit
    sim::wire::putU16Lsb(d, et);
  d.push_back(3);                 // damping
  d.push_back(0x12);              // low dielectric, 20 mA blanking
  sim::wire::putU16Lsb(d, 2300);  // 4 mA
  sim::wire::putU16Lsb(d, 1200);  // 20 mA
  for (std::uint8_t b : {5, 7, 21, 7})
    d.push_back(b);
  // The block holds DAC 20 mA before DAC 4 mA, though the decoded text prints 4 mA first.
  sim::wire::putU16Lsb(d, 3000);                       // DAC 20 mA
  sim::wire::putU16Lsb(d, 600);                        // DAC 4 mA
  for (std::uint8_t b : {0x48, 44, 2, 1, 4, 7, 0, 1})  // antenna, alarm low; units; 2 min; ...
    d.push_back(b);
  return d;
}

struct ReplyCase {
  const char* what;
  std::uint16_t deviceType;
  Bytes bytes;
  int command;
  const char* status;
  const char* data;
};

void PrintTo(const ReplyCase& c, std::ostream* os) {
  *os << c.what;
}

class ReplyWords : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyWords, SayWhatTheReadersTookFromIt) {
  const ReplyCase& c = GetParam();
  // The decoder must be identified with the matching sensor before the reply, or device-specific
  // commands decode with no data.
  const Address& a = c.deviceType == kRadar.deviceType ? kRadar : kUltrasonic;
  TransactionDecoder d;
  Identify(d, c.deviceType, a.id);
  const DecodedFrame f = d.Decode(Reply(c.bytes));
  EXPECT_EQ(f.command, c.command);
  EXPECT_EQ(f.status, c.status);
  EXPECT_EQ(f.data, c.data);
}

// Builds a long-frame reply from the radar, with s1 as the response byte and s2 as the device
// status byte.
Bytes R(std::uint8_t command, const Bytes& data, std::uint8_t s1 = 0, std::uint8_t s2 = 0) {
  return LongReply(kRadar, command, data, s1, s2);
}

Bytes U(std::uint8_t command, const Bytes& data, std::uint8_t s1 = 0, std::uint8_t s2 = 0) {
  return LongReply(kUltrasonic, command, data, s1, s2);
}

// In this catalogue, the meaning of a response code depends on the command: 32 on command 1 is
// Undefined, while 35 on command 22 is DR Dead. Device status bits combine, so 0x51 names three
// flags at once. The spoilt case flips every bit of the last byte, its checksum.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, ReplyWords,
    ::testing::Values(
        ReplyCase{"identity", 0xE1B6, IdentityReply(Identity{}), 0, "Success",
                  "manufacturer 605A, device type E1B6, device id 123456, revisions universal 7 "
                  "device 0 software 2 hardware 2, preambles 5, polling address 0"},
        ReplyCase{"distance", 0xE1B6, R(1, Cat({{44}, F32(12.5f)})), 1, "Success",
                  "PV 12.5 Feet"},
        ReplyCase{"no echo", 0xE1B6, R(1, Cat({{45}, kNaN})), 1, "Success", "PV no value"},
        ReplyCase{"current and level", 0xE1B6, R(2, Cat({F32(12.0f), F32(50.0f)})), 2, "Success",
                  "current 12 mA, 50 %"},
        ReplyCase{"radar alarm current", 0xE1B6, R(2, Cat({F32(22.0f), F32(110.0f)})), 2,
                  "Success", "current 22 mA, 110 %, loss of echo"},
        ReplyCase{"dynamic variables", 0xE1B6, R(3, Cat({F32(8.0f), {45}, F32(3.5f)})), 3,
                  "Success", "current 8 mA, PV 3.5 Meters"},
        ReplyCase{"loop configuration", 0xE1B6, R(7, {5, 1}), 7, "Success",
                  "polling address 5, loop current Enabled"},
        ReplyCase{"message", 0xE1B6, R(12, Packed("tank ok", 32)), 12, "Success",
                  "message \"TANK OK\""},
        ReplyCase{"tag", 0xE1B6, R(13, Cat({Packed("T1", 8), Packed("SOUTH", 16), {13, 12, 126}})),
                  13, "Success", "tag \"T1\", descriptor \"SOUTH\", date 2026-12-13"},
        ReplyCase{"transducer", 0xE1B6,
                  R(14, Cat({{0x2B, 0x95, 0x07, 47}, F32(4000), F32(0), F32(1)})), 14, "Success",
                  "serial 050721007, limits in Inches upper 4000 lower 0, minimum span 1"},
        ReplyCase{"device information", 0xE1B6,
                  R(15, Cat({{0, 0, 44}, F32(1.5f), F32(20), F32(2), {0, 0, 0}})), 15, "Success",
                  "alarm 0, Feet, 20 mA 1.5, 4 mA 20, damping 2 s, write protect 0"},
        ReplyCase{"long tag", 0xE1B6,
                  R(20, Cat({{'T', 'a', 'n', 'k', ' ', 0xC4}, Bytes(26, 0)})), 20, "Success",
                  "long tag \"Tank \xC4\""},
        ReplyCase{"damping", 0xE1B6, R(34, F32(3)), 34, "Success", "damping 3 s"},
        ReplyCase{"units", 0xE1B6, R(44, {45}), 44, "Success", "PV unit Meters"},
        ReplyCase{"low dielectric", 0xE1B6, R(47, {240}), 47, "Success", "low dielectric 240"},
        ReplyCase{"preambles", 0xE1B6, R(59, {7}), 59, "Success", "preambles 7"},
        ReplyCase{"calibration block", 0xE1B6, R(125, RadarBlock()), 125, "Success",
                  "calibrated, echo times 17.5 in 1000, 30 in 1100, 126.75 in 1800, 219.51 in "
                  "2400, 4 mA 2300, 20 mA 1200, sensor limit 2600, DAC 4 mA 600 20 mA 3000, Feet, "
                  "loss of echo low after 2 min, antenna 1, low dielectric 1, pipe off, 20 mA "
                  "blanking on, flat-top filter 1, firmware 4.7"},
        ReplyCase{"alarm current", 0xE1B6, R(127, {1}), 127, "Success", "loss of echo low"},
        ReplyCase{"antenna", 0xE1B6, R(130, {2}), 130, "Success", "antenna 2"},
        ReplyCase{"profile", 0xE1B6,
                  R(134, {10, 0, 0, 1, 3, 10, 20, 30, 2, 2, 5, 0}), 134, "",
                  "samples 5, echo at sample 5"},
        ReplyCase{"profile not ready", 0xE1B6, R(134, {4}), 134, "",
                  "profile not ready, flags 4"},
        ReplyCase{"button", 0xE1B6, R(136, {1}), 136, "Success", "button on"},
        ReplyCase{"boot counter", 0xE1B6, R(148, {9}), 148, "Success", "boot counter 9"},
        ReplyCase{"ultrasonic block", 0xE281,
                  U(125, Cat({{25, 3, 4, 0x29, 2, 4, 2, 0, 3, 0, 0, 0, 0, 0}, F32(41.5f)})), 125,
                  "Success",
                  "25 kHz, burst 3, filter 4, vaporized liquid on, 20 mA blanking off, button on, "
                  "solid/liquid on, loss of echo high (22 mA) after 2 min, firmware 4.2  FC:3, "
                  "max. temperature 41.5"},
        ReplyCase{"ultrasonic alarms", 0xE281, U(48, {0x05, 0, 0, 0, 0, 0, 0, 0, 0}), 48,
                  "Success",
                  "status bytes 05 00 00 00 00 00 00 00 00; loss of echo, noise"},
        ReplyCase{"ultrasonic fixed current", 0xE281, U(140, Cat({F32(8.5f), {1}})), 140,
                  "Success", "fixed current 8.5 mA, state 1"},
        ReplyCase{"busy", 0xE1B6, R(1, {}, 32), 1, "Undefined", ""},
        ReplyCase{"delayed response", 0xE1B6, R(22, {}, 35), 22, "Error, DR Dead", ""},
        ReplyCase{"not implemented", 0xE1B6, R(9, {}, 64), 9, "Error, Command Not Implemented",
                  ""},
        ReplyCase{"code outside the groups", 0xE1B6, R(200, {}, 5), 200,
                  "Error, Too Few Data Bytes Received", ""},
        ReplyCase{"code of its own outside the groups", 0xE1B6, R(200, {}, 9), 200,
                  "Error, Response Code 9", ""},
        ReplyCase{"communication error", 0xE1B6, R(1, {}, 0xC8), 1,
                  "Comm Error ParityErr CheckSumErr", ""},
        ReplyCase{"more status", 0xE1B6, R(1, Cat({{44}, F32(2)}), 0, 0x10), 1,
                  "Success; More status available (device status 10)", "PV 2 Feet"},
        ReplyCase{"configuration changed", 0xE1B6, R(1, Cat({{44}, F32(2)}), 0, 0x40), 1,
                  "Success; Configuration changed (device status 40)", "PV 2 Feet"},
        ReplyCase{"several device flags", 0xE1B6, R(1, Cat({{44}, F32(2)}), 0, 0x51), 1,
                  "Success; Configuration changed, More status available, Primary variable out "
                  "of limits (device status 51)",
                  "PV 2 Feet"},
        ReplyCase{"spoilt", 0xE1B6,
                  [] {
                    Bytes b = R(1, Cat({{44}, F32(2)}));
                    b.back() ^= 0xFF;
                    return b;
                  }(),
                  1, "checksum error", ""},
        ReplyCase{"noise", 0xE1B6, Bytes{0x00, 0x12, 0x34}, -1, "no reply frame", ""}),
    CaseName<ReplyCase>);

TEST(ReplyWords, ADecoderOpenedAfterTheIdentityFollowsTheTanksSession) {
  // Constructing the master delivers the identity reply to its session, not to any decoder.
  Master m;  // a radar that has read its identity
  const Bytes alarmCurrent = R(127, {1});
  TransactionDecoder blind;
  // A decoder that missed the identity cannot tell which sensor it is, so device-specific command
  // 127 gets no data.
  EXPECT_EQ(blind.Decode(Reply(alarmCurrent)).data, "");
  TransactionDecoder following;
  // Follow takes the sensor's identity from the session instead of from a decoded identity reply.
  following.Follow(m.hart);
  EXPECT_EQ(following.Decode(Reply(alarmCurrent)).data, "loss of echo low");
}

TEST(TraceLine, PutsEveryPartOnOneLine) {
  // POSIX setenv and tzset fix local time to UTC, so the printed times of day do not depend on the
  // machine.
  setenv("TZ", "UTC", 1);
  tzset();
  Master m;
  m.Send(1);
  TransactionDecoder d;
  d.Follow(m.hart);
  // The last three digits of the millisecond stamp appear as the fraction after the seconds.
  const Transaction request{1'797'000'001'250, Transaction::Direction::Request,
                            Wire(m.channel.sent.back())};
  EXPECT_EQ(TraceLine(request, d.Decode(request)),
            "14:40:01.250 TX 1 Read Primary Variable | A1 B6 12 34 56 | bytes: FF FF FF FF FF 82 "
            "A1 B6 12 34 56 01 00 E4");
  const Transaction reply{1'797'000'001'640, Transaction::Direction::Reply,
                          Cat({{0x00}, R(1, Cat({{44}, F32(2)}))})};
  const std::string line = TraceLine(reply, d.Decode(reply));
  EXPECT_EQ(line.substr(0, line.find(" | bytes: ")),
            "14:40:01.640 RX 1 Read Primary Variable | A1 B6 12 34 56 | Success | PV 2 Feet");
  // The offset of 10 skips the " | bytes: " separator; 18 characters cover six bytes of two hex
  // digits and a space each.
  EXPECT_EQ(line.substr(line.find(" | bytes: ") + 10, 18), "00 FF FF FF FF FF ");
  // An undecodable reply prints ? for the command, and time 0 prints as midnight under UTC.
  EXPECT_EQ(TraceLine(Reply(Bytes{0x12}), d.Decode(Reply(Bytes{0x12}))),
            "00:00:00.000 RX ? | no reply frame | bytes: 12");
}

}  // namespace
}  // namespace tv::test
