/*
 * Checks the fault specifications of the simulator: parsing through addFault, and how each fault
 * changes the replies a Bench gets. withFaults applies a list of specs to a sensor configuration,
 * and each test builds a Bench from it. It then sends requests and checks which ones are answered,
 * how the reply bytes are split and timed, and what status or address they carry. Counted faults
 * wear off after the given number of replies, uncounted ones last. Time-based faults fire at a
 * chosen virtual time reached with advance.
 */
#include <gtest/gtest.h>

#include "sim/faults.h"
#include "sim_test_support.h"

namespace tv::sim {
namespace {

using namespace testing;

// Works on a copy of the configuration. A spec that fails to parse marks the test failed without
// stopping it, so later specs still apply.
SensorConfig withFaults(std::initializer_list<std::string_view> specs,
                        SensorConfig config = radar()) {
  for (auto spec : specs) {
    const auto error = addFault(config.faults, spec);
    EXPECT_FALSE(error.has_value()) << spec << ": " << error.value_or("");
  }
  return config;
}

TEST(SimFaults, ParsesEveryKindAndRefusesNonsense) {
  Faults f;
  for (auto spec :
       {"no-reply=3", "delay=250", "split=4,500", "garbage=6", "bad-checksum", "wrong-address=2",
        "busy=5", "code=1,16", "code=35,14,2", "status=0x80", "status=2", "reboot=60000",
        "echo-loss", "echo-loss=1000", "line-break", "line-break=2"})
    EXPECT_FALSE(addFault(f, spec).has_value()) << spec;
  EXPECT_EQ(f.delayMs, 250);
  EXPECT_EQ(f.splitChunk, 4);
  EXPECT_EQ(f.splitGapMs, 500);
  EXPECT_EQ(f.garbageBytes, 6);
  // Status faults accumulate: 0x80 | 0x02 = 0x82.
  EXPECT_EQ(f.statusBits, 0x82);
  EXPECT_EQ(f.rebootAtMs, 60000);
  EXPECT_EQ(f.echoLossAtMs, 1000);
  ASSERT_EQ(f.codes.size(), 2u);
  // Both code faults are kept in order; the third number of "code=35,14,2" does not change command
  // or code.
  EXPECT_EQ(f.codes[1].command, 35);
  EXPECT_EQ(f.codes[1].code, 14);
  // Refused forms: zero counts, missing or non-numeric values, negative delays, a command above
  // 255, response code 0, and status bits of 0 or 256.
  for (auto spec : {"", "nonsense", "no-reply=0", "no-reply=x", "delay", "delay=-5", "split=4",
                    "split=0,10", "garbage=0", "busy", "code=1", "code=300,5", "code=1,0",
                    "status=0", "status=256", "reboot", "echo-loss=soon", "line-break=0"})
    EXPECT_TRUE(addFault(f, spec).has_value()) << spec;
}

TEST(SimFaults, ParsesTheEchoProfileFaults) {
  Faults f;
  for (auto spec : {"false-echo=12.5", "profile-stall=2"})
    EXPECT_FALSE(addFault(f, spec).has_value()) << spec;
  EXPECT_EQ(f.falseEchoFeet, 12.5);
  EXPECT_TRUE(f.profileStall.active());
  // False-echo distance must be a plain positive number; 501 is already refused.
  for (auto spec : {"false-echo", "false-echo=0", "false-echo=-3", "false-echo=8ft",
                    "false-echo=501", "false-echo=nan", "profile-stall=0"})
    EXPECT_TRUE(addFault(f, spec).has_value()) << spec;
}

TEST(SimFaults, NoReplyForTheNextRequestsOrForGood) {
  Bench bench(withFaults({"no-reply=2"}));
  // The count covers requests of either frame form, so the short identity request is the second
  // one lost.
  EXPECT_FALSE(bench.ask(1).has_value());
  EXPECT_FALSE(bench.askShort(0).has_value());
  EXPECT_TRUE(bench.ask(1).has_value());
  Bench silent(withFaults({"no-reply"}));
  for (int i = 0; i < 5; ++i)
    EXPECT_FALSE(silent.ask(1).has_value());
}

// silent-from needs a command number within one byte.
TEST(SimFaults, SilentFromACommandOnForGood) {
  Faults f;
  EXPECT_TRUE(addFault(f, "silent-from").has_value());
  EXPECT_TRUE(addFault(f, "silent-from=256").has_value());
  Bench bench(withFaults({"silent-from=129"}));
  EXPECT_TRUE(bench.ask(1).has_value());
  EXPECT_TRUE(bench.ask(15).has_value());
  // From the first request for command 129 on, nothing is answered, the short identity request
  // included.
  EXPECT_FALSE(bench.ask(129, {2}).has_value());
  for (int command : {1, 15, 129})
    EXPECT_FALSE(bench.ask(command).has_value()) << command;
  EXPECT_FALSE(bench.askShort(0).has_value());
}

TEST(SimFaults, DelayAndSplitShapeTheTransmission) {
  Bench plain;
  const Bytes whole = joined(plain.send(shortRequest(0)).at(0));
  Bench bench(withFaults({"delay=700", "split=10,450"}));
  const auto t = bench.send(shortRequest(0)).at(0);
  // The reply is cut into 10-byte chunks, rounded up: a 23-byte reply gives (23 + 9) / 10 = 3
  // chunks, the last one shorter.
  ASSERT_EQ(t.size(), (whole.size() + 9) / 10);
  // The delay applies before the first chunk, the split gap before each later chunk.
  EXPECT_EQ(t[0].delayMs, 700);
  for (std::size_t i = 1; i < t.size(); ++i)
    EXPECT_EQ(t[i].delayMs, 450);
  for (std::size_t i = 0; i + 1 < t.size(); ++i)
    EXPECT_EQ(t[i].bytes.size(), 10u);
  EXPECT_EQ(joined(t), whole);
}

TEST(SimFaults, GarbageGoesBeforeThePreambles) {
  Bench bench(withFaults({"garbage=6"}));
  const Bytes bytes = joined(bench.send(shortRequest(0)).at(0));
  // None of the garbage bytes is 0xFF, so the decoder cannot take them for preambles.
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_NE(bytes[i], 0xFF);
  const auto reply = decodeReply(bytes);
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->garbage, 6u);
  EXPECT_EQ(reply->preambles, 5);
}

TEST(SimFaults, StrayBytesFollowTheChecksumAtOnceOrAfterAPause) {
  Bench plain;
  const Bytes whole = joined(plain.send(shortRequest(0)).at(0));
  struct Case {
    const char* spec;
    std::size_t segments;
    int lastDelayMs;
  };
  // Without a pause the four stray bytes ride in the reply's own segment; with one they follow as
  // a second segment after 40 ms.
  for (const Case c : {Case{"stray=4", 1, 0}, Case{"stray=4,40", 2, 40}}) {
    Bench bench(withFaults({c.spec}));
    const auto t = bench.send(shortRequest(0)).at(0);
    ASSERT_EQ(t.size(), c.segments) << c.spec;
    EXPECT_EQ(t.back().delayMs, c.lastDelayMs) << c.spec;
    const Bytes bytes = joined(t);
    ASSERT_EQ(bytes.size(), whole.size() + 4) << c.spec;
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), bytes.begin())) << c.spec;
    for (std::size_t i = whole.size(); i < bytes.size(); ++i)
      EXPECT_NE(bytes[i], 0xFF) << c.spec;
  }
  Faults f;
  for (auto spec : {"stray", "stray=0", "stray=4,", "stray=4,-1", "stray=1,2,3"})
    EXPECT_TRUE(addFault(f, spec).has_value()) << spec;
}

TEST(SimFaults, BadChecksumAndWrongAddressSpoilTheReplyAsManyTimesAsAsked) {
  Bench bench(withFaults({"bad-checksum=1"}));
  // A spoiled checksum makes the reply undecodable to ask, so it reports nothing; the count of 1
  // spoils only that reply.
  EXPECT_FALSE(bench.ask(1).has_value());
  EXPECT_TRUE(bench.ask(1).has_value());

  Bench other(withFaults({"wrong-address=1"}));
  const auto& r = other.record();
  const auto address = longAddress(r.deviceType, r.deviceId);
  const auto wrong = other.ask(1);
  ASSERT_TRUE(wrong.has_value());                                    // a good frame ...
  EXPECT_NE(wrong->address, Bytes(address.begin(), address.end()));  // ... from someone else
  EXPECT_EQ(other.ask(1)->address, Bytes(address.begin(), address.end()));
}

TEST(SimFaults, BusyForNTriesThenTheAnswer) {
  Bench bench(withFaults({"busy=2"}));
  EXPECT_TRUE(bench.askShort(0).has_value());  // identity is never busy
  for (int i = 0; i < 2; ++i) {
    const auto reply = bench.ask(1);
    // Busy is response code 32 with no data, and it holds for exactly the given number of tries.
    EXPECT_EQ(reply->status1, 32);
    EXPECT_TRUE(reply->data.empty());
  }
  EXPECT_EQ(bench.ask(1)->status1, 0);
}

TEST(SimFaults, ChosenResponseCodeForAChosenCommand) {
  Bench bench(withFaults({"code=1,16", "code=2,8,1"}));
  const auto refused = bench.ask(1);
  EXPECT_EQ(refused->status1, 16);
  EXPECT_TRUE(refused->data.empty());
  // A code fault without a count applies to every request for that command; with count 1 it
  // applies once.
  EXPECT_EQ(bench.ask(1)->status1, 16);  // every time
  // A warning comes with the data, and only as often as asked.
  const auto warned = bench.ask(2);
  EXPECT_EQ(warned->status1, 8);
  // A warning code still delivers the command's full 8 data bytes.
  EXPECT_EQ(warned->data.size(), 8u);
  EXPECT_EQ(bench.ask(2)->status1, 0);
  EXPECT_EQ(bench.ask(3)->status1, 0);
}

TEST(SimFaults, DeviceStatusBitsInEveryReply) {
  Bench bench(withFaults({"status=0x81"}));
  // The first reply after start-up carries its own status bits, so the comparison starts with the
  // second one.
  bench.ok(1);  // past the cold start
  EXPECT_EQ(bench.ok(1).status2, 0x81);
  EXPECT_EQ(bench.ok(15).status2, 0x81);
}

TEST(SimFaults, RebootAndEchoLossAtAChosenTime) {
  SensorConfig config = withFaults({"reboot=5000", "echo-loss=8000"});
  config.rebootMs = 2000;
  Bench bench(config);
  // At 4999 ms the sensor answers; from 5000 ms it reboots and stays silent for rebootMs,
  // answering again at 7000 ms.
  bench.advance(4999);
  EXPECT_TRUE(bench.ask(1).has_value());
  bench.advance(1);
  EXPECT_FALSE(bench.ask(1).has_value());
  bench.advance(1999);
  EXPECT_FALSE(bench.ask(1).has_value());
  bench.advance(1);
  // Command 48's first byte is clear after the reboot and before the echo loss.
  EXPECT_EQ(bench.ask(48)->data[0], 0);
  bench.advance(1000);
  // Reading taken at 8000 ms, when the echo loss falls due; by 9000 ms bit 0x01 of command 48
  // reports it, and at 10000 ms the distance still equals this reading.
  const float before = f32(bench.ok(1).data, 1);
  bench.advance(1000);
  EXPECT_EQ(bench.ask(48)->data[0] & 0x01, 0x01);
  bench.advance(1000);
  EXPECT_EQ(f32(bench.ok(1).data, 1), before);  // held since the echo was lost
}

}  // namespace
}  // namespace tv::sim
