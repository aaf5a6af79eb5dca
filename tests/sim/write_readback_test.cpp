/*
 * Drives the simulated sensor's write commands through Bench. Each write must be echoed with
 * response code 0 and then show up in a later read. Refused writes must return their code and no
 * data, and leave the change counter alone. Other cases follow side effects across commands: the
 * configuration-changed bit and its reset, polling address and loop mode, preamble count, units,
 * range and echo times, fixed current across a reboot, and a span warning.
 */
#include <gtest/gtest.h>

#include "sim/wire.h"
#include "sim_test_support.h"

namespace tv::sim {
namespace {

using namespace testing;

// Joins the parts in order, to build request data out of several fields.
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts)
    out.insert(out.end(), p.begin(), p.end());
  return out;
}

// One write followed by one read on a fresh Bench; expected differs from the written data where
// the sensor stores the value in another form, as in the loss-of-echo cases.
struct WriteCase {
  const char* name;
  SensorConfig config;
  std::uint8_t write;
  Bytes data;
  std::uint8_t read;
  Bytes readData;
  std::size_t at;  // where the written value shows in the read reply
  Bytes expected;
};

TEST(SimWrites, WritesAreEchoedAndReadBack) {
  const Bytes tagDescDate =
      cat({wire::packAscii("TK-9", 8), wire::packAscii("DIESEL DAY TANK", 16), Bytes{5, 3, 121}});
  Bytes longTag(32, 0);
  const std::string lt = "Tank 9 \xE9tage";  // Latin-1 is kept as sent
  std::copy(lt.begin(), lt.end(), longTag.begin());
  const WriteCase cases[] = {
      {"message",
       radar(),
       17,
       wire::packAscii("HELLO TANK", 32),
       12,
       {},
       0,
       wire::packAscii("HELLO TANK", 32)},
      {"tag, descriptor, date", radar(), 18, tagDescDate, 13, {}, 0, tagDescDate},
      {"final assembly", radar(), 19, {0x12, 0x34, 0x56}, 16, {}, 0, {0x12, 0x34, 0x56}},
      {"long tag", ultrasonic(), 22, longTag, 20, {}, 0, longTag},
      {"damping", radar(), 34, floatBytes(12.0f), 15, {}, 11, floatBytes(12.0f)},
      {"range in metres",
       radar(),
       35,
       cat({{45}, floatBytes(1.0f), floatBytes(5.5f)}),
       15,
       {},
       2,
       cat({{45}, floatBytes(1.0f), floatBytes(5.5f)})},
      {"units", radar(), 44, {47}, 1, {}, 0, {47}},
      {"low dielectric", radar(), 47, {240}, 15, {}, 1, {240}},
      {"preambles", radar(), 59, {9}, 0, {}, 12, {9}},
      {"address and loop mode", radar(), 6, {3, 0}, 7, {}, 0, {3, 0}},
      {"loss-of-echo current", radar(), 127, {1}, 125, {}, 24, {0x40}},
      // The radar counts its loss-of-echo delay 80 a minute; the ultrasonic in minutes.
      {"loss-of-echo time", radar(), 129, {3}, 128, {}, 0, {240}},
      {"loss-of-echo time, radar block", radar(), 129, {1}, 125, {}, 26, {80}},
      {"antenna 8 inch", radar(), 130, {2}, 125, {}, 24, {0x80}},
      {"blanking on", radar(), 131, {160}, 131, {0}, 0, {1}},
      {"blanking on, radar block", radar(), 131, {160}, 125, {}, 11, {0x11}},
      {"blanking on, ultrasonic block", ultrasonic(), 131, {160}, 125, {}, 3, {0x4A}},
      {"button off", radar(), 136, {10}, 136, {0}, 0, {0}},
      {"flat-top wide", radar(), 147, {3}, 125, {}, 31, {2}},
      {"flat-top narrow", radar(), 147, {2}, 147, {0}, 0, {1}},
      {"vaporized liquid on", ultrasonic(), 160, {160}, 125, {}, 3, {0x49}},
      {"solid/liquid on", ultrasonic(), 161, {160, 7, 90}, 125, {}, 1, {90, 7, 0x68}},
      {"solid/liquid read", ultrasonic(), 161, {160, 7, 90}, 161, {11, 0, 0}, 0, {1, 7, 90}},
      {"loss-of-echo time, ultrasonic", ultrasonic(), 129, {4}, 125, {}, 4, {4}},
  };
  // A fresh Bench for each case keeps earlier writes out of later reads.
  for (const auto& c : cases) {
    Bench bench(c.config);
    const auto echo = bench.ok(c.write, c.data);
    const auto back = bench.ok(c.read, c.readData);
    // ASSERT ends the whole test at the first case whose read reply is too short.
    ASSERT_GE(back.data.size(), c.at + c.expected.size()) << c.name;
    EXPECT_EQ(Bytes(back.data.begin() + static_cast<std::ptrdiff_t>(c.at),
                    back.data.begin() + static_cast<std::ptrdiff_t>(c.at + c.expected.size())),
              c.expected)
        << c.name;
    // Checks only that the echo carries data, not what it holds.
    EXPECT_FALSE(echo.data.empty()) << c.name;
  }
}

TEST(SimWrites, WritesSetTheConfigurationChangedFlagUntilCommand38) {
  Bench bench;
  // Bit 0x40 of the second status byte starts clear on a fresh sensor.
  EXPECT_EQ(bench.ok(1).status2 & 0x40, 0);
  bench.ok(34, floatBytes(3.0f));
  const auto identity = bench.ok(0).data;
  // Identity bytes 14 and 15 hold the counter big-endian; one write makes it 1.
  EXPECT_EQ(identity[14] * 256 + identity[15], 1);  // change counter
  EXPECT_EQ(bench.ok(1).status2 & 0x40, 0x40);
  const auto reset = bench.ok(38);
  // The reset reply carries the counter value 1 as two bytes.
  EXPECT_EQ(reset.data, (Bytes{0, 1}));
  EXPECT_EQ(bench.ok(1).status2 & 0x40, 0);
}

TEST(SimWrites, NewPollingAddressAnswersTheShortFrameAndOldOneFallsSilent) {
  Bench bench;
  // Polling address 7 with loop mode 1.
  bench.ok(6, {7, 1});
  EXPECT_FALSE(bench.askShort(0).has_value());
  const auto reply = bench.askShort(7);
  ASSERT_TRUE(reply.has_value());
  // The reply's single address byte is 0x80 | 7.
  EXPECT_EQ(reply->address, Bytes{0x87});
  // Sent alone, a non-zero address takes the loop out of signalling (multidrop).
  bench.ok(6, {9});
  // Loop mode now reads 0, status bit 0x08 is set and the current reads 4.0.
  EXPECT_EQ(bench.ok(7).data, (Bytes{9, 0}));
  EXPECT_EQ(bench.ok(1).status2 & 0x08, 0x08);
  EXPECT_FLOAT_EQ(f32(bench.ok(2).data, 0), 4.0f);
}

TEST(SimWrites, PreamblesWrittenLengthenEveryReply) {
  Bench bench;
  bench.ok(59, {12});
  const auto reply = bench.ok(1);
  // The decoder counts exactly the 12 written preambles before the delimiter.
  EXPECT_EQ(reply.preambles, 12);
  const auto identity = bench.ok(0).data;
  EXPECT_EQ(identity[3], 12);
}

TEST(SimWrites, UnitsApplyToDistanceRangeAndLimits) {
  Bench bench;
  // The distance after the unit byte, read before the unit changes.
  const float feet = f32(bench.ok(1).data, 1);
  bench.ok(44, {48});
  const auto pv = bench.ok(1).data;
  EXPECT_EQ(pv[0], 48);
  // Code 48 scales by 30.48, so the range ends 60.96 and 609.6 are 2 and 20 times that, and the
  // limit 914.4 is 30 times.
  EXPECT_NEAR(f32(pv, 1), feet * 30.48f, 0.01);
  const auto range = bench.ok(15).data;
  EXPECT_EQ(range[2], 48);
  EXPECT_NEAR(f32(range, 3), 60.96f, 1e-3);
  EXPECT_NEAR(f32(range, 7), 609.6f, 1e-2);
  const auto limits = bench.ok(14).data;
  EXPECT_EQ(limits[3], 48);
  EXPECT_NEAR(f32(limits, 4), 914.4f, 1e-2);
}

TEST(SimWrites, RangeWriteMovesTheRangeEchoTimes) {
  Bench bench;
  // Block 125 keeps two echo times as little-endian 16-bit values at bytes 12 and 14.
  const auto before = bench.ok(125).data;
  bench.ok(35, cat({{44}, floatBytes(3.0f), floatBytes(15.0f)}));
  const auto after = bench.ok(125).data;
  EXPECT_GT(u16lsb(after, 14), u16lsb(before, 14));  // 20 mA point moved away from the sensor
  EXPECT_LT(u16lsb(after, 12), u16lsb(before, 12));  // 4 mA point moved closer
}

TEST(SimWrites, PipeModeKeepsTheEchoTimesTheMasterSent) {
  Bench bench;
  // Mode 1 with two echo times sent low byte first; the echo's first byte comes back as 0x08, and
  // block byte 11 shows the same bit.
  const auto reply = bench.ok(132, {1, 0x34, 0x12, 0x78, 0x05});
  EXPECT_EQ(reply.data, (Bytes{0x08, 0x34, 0x12, 0x78, 0x05}));
  const auto block = bench.ok(125).data;
  EXPECT_EQ(block[11] & 0x08, 0x08);
  EXPECT_EQ(u16lsb(block, 12), 0x1234u);
  EXPECT_EQ(u16lsb(block, 14), 0x0578u);
}

TEST(SimWrites, LossOfEchoOffShowsAsTimeZeroInTheBlock) {
  Bench bench;
  // Writing the same value a second time must succeed again and echo it.
  bench.ok(127, {240});
  EXPECT_EQ(bench.ok(127, {240}).data, Bytes{240});
  const auto block = bench.ok(125).data;
  EXPECT_EQ(block[26], 0);
  EXPECT_EQ(block[24] & 0x40, 0);
  EXPECT_EQ(bench.ok(15).data[0], 251);  // alarm selection: none
}

TEST(SimWrites, FixedCurrentUntilRebootAndForGood) {
  Bench bench(ultrasonic());
  // Byte 4 of command 140 is the current mode: 1 here, 2 after a fixed current until reboot, 4
  // after a permanent one.
  EXPECT_EQ(bench.ok(140, {0, 0, 0, 0, 0}).data[4], 1);  // signalling
  EXPECT_FLOAT_EQ(f32(bench.ok(40, floatBytes(12.5f)).data, 0), 12.5f);
  auto two = bench.ok(2);
  EXPECT_FLOAT_EQ(f32(two.data, 0), 12.5f);
  EXPECT_EQ(two.status2 & 0x08, 0x08);
  EXPECT_EQ(bench.ok(140, {0, 0, 0, 0, 0}).data[4], 2);
  // A fixed current of 0 ends the fixed mode and clears status bit 0x08.
  bench.ok(40, floatBytes(0.0f));
  EXPECT_EQ(bench.ok(2).status2 & 0x08, 0);

  const auto permanent = bench.ok(140, cat({floatBytes(7.25f), {1}})).data;
  EXPECT_FLOAT_EQ(f32(permanent, 0), 7.25f);
  EXPECT_EQ(permanent[4], 4);
  bench.sensor().reboot(bench.now());
  bench.advance(10'000);
  EXPECT_FLOAT_EQ(f32(bench.ok(2).data, 0), 7.25f);  // survives a reboot
  bench.ok(6, {0, 1});                               // signalling enabled again
  EXPECT_EQ(bench.ok(140, {0, 0, 0, 0, 0}).data[4], 1);
  EXPECT_EQ(bench.ok(2).status2 & 0x08, 0);
}

TEST(SimWrites, RefusedWritesGiveTheirResponseCodeAndChangeNothing) {
  struct Case {
    const char* name;
    SensorConfig config;
    std::uint8_t command;
    Bytes data;
    std::uint8_t code;
  };
  const Case cases[] = {
      {"message too short", radar(), 17, Bytes(10, 0), 5},
      {"no such date", radar(), 18, cat({Bytes(18, 0), {31, 2, 121}}), 9},
      {"damping too large", radar(), 34, floatBytes(300.0f), 3},
      {"range unit not a distance", radar(), 35, cat({{32}, floatBytes(1), floatBytes(5)}), 18},
      {"lower range beyond the limit", radar(), 35, cat({{44}, floatBytes(2), floatBytes(40)}), 9},
      {"upper range beyond the limit", radar(), 35, cat({{44}, floatBytes(40), floatBytes(2)}), 11},
      {"no span", radar(), 35, cat({{44}, floatBytes(5), floatBytes(5)}), 29},
      {"fixed current too high", ultrasonic(), 40, floatBytes(25.0f), 3},
      {"unit code", radar(), 44, {57}, 2},
      {"transfer function", radar(), 47, {7}, 2},
      {"polling address", radar(), 6, {64, 1}, 2},
      {"loop mode", radar(), 6, {1, 2}, 12},
      {"too many preambles", radar(), 59, {21}, 3},
      {"too few preambles", radar(), 59, {4}, 4},
      {"loss-of-echo current", radar(), 127, {5}, 2},
      {"radar loss-of-echo time", radar(), 129, {4}, 3},
      {"antenna", radar(), 130, {3}, 2},
      {"blanking operation", radar(), 131, {1}, 2},
      {"profile operation", radar(), 133, {0x55}, 2},
      {"filter width", ultrasonic(), 161, {160, 11, 50}, 3},
  };
  for (const auto& c : cases) {
    Bench bench(c.config);
    // Copies the whole record so that the counter can be compared after the refused write.
    const DeviceRecord before = bench.record();
    const auto reply = bench.ask(c.command, c.data);
    ASSERT_TRUE(reply.has_value()) << c.name;
    EXPECT_EQ(reply->status1, c.code) << c.name;
    EXPECT_TRUE(reply->data.empty()) << c.name;
    // The unchanged change counter stands as the sign that nothing was stored.
    EXPECT_EQ(bench.record().configChangeCounter, before.configChangeCounter) << c.name;
  }
}

TEST(SimWrites, SpanBelowTheMinimumIsTakenWithAWarning) {
  Bench bench;
  // A 0.5 span is below the minimum; code 14 is a warning, so the new range is still stored.
  const auto reply = bench.ask(35, cat({{44}, floatBytes(10.0f), floatBytes(10.5f)}));
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->status1, 14);
  // The echo holds the unit byte and both floats: 1 + 4 + 4 = 9 bytes.
  EXPECT_EQ(reply->data.size(), 9u);
  EXPECT_FLOAT_EQ(f32(bench.ok(15).data, 7), 10.5f);
}

}  // namespace
}  // namespace tv::sim
