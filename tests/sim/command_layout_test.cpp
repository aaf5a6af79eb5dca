/*
 * Checks that the simulated sensor's replies have the byte layouts the master's readers decode. A
 * table test asks each read command once and checks the reply's byte count. Later tests
 * cross-check values that several commands share: distance, current and percent across commands 1,
 * 2, 3 and 15, and the serial number packed in command 14 against the plain copy in command 125.
 * They also check the fixed fields of command 15 and of the radar and ultrasonic blocks. Segments
 * rebuilds the echo-time conversion so the block's calibration points can be turned back into
 * distances.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sim_test_support.h"

namespace tv::sim {
namespace {

using namespace testing;

// One table row: a name used only in failure messages, the sensor to build, the command with its
// request data, and the expected data length without the two status bytes.
struct LayoutCase {
  const char* name;
  SensorConfig config;
  std::uint8_t command;
  Bytes request;
  std::size_t dataBytes;
};

// The radar block of software revision 1 answers command 125 with 28 data bytes instead of 32, so
// the table needs this variant.
SensorConfig radarRevision1() {
  SensorConfig c = radar();
  c.identity.softwareRevision = 1;
  return c;
}

TEST(SimCommands, EveryReadAnswersWithTheLayoutItsReaderExpects) {
  const LayoutCase cases[] = {
      {"identity", radar(), 0, {}, 22},
      {"primary variable", radar(), 1, {}, 5},
      {"current and percent", radar(), 2, {}, 8},
      {"dynamic variables", radar(), 3, {}, 14},
      {"loop configuration", radar(), 7, {}, 2},
      {"classifications", radar(), 8, {}, 4},
      {"device variable 0", radar(), 9, {0}, 13},
      {"message", radar(), 12, {}, 24},
      {"tag, descriptor, date", radar(), 13, {}, 21},
      {"sensor information", radar(), 14, {}, 16},
      {"output information", radar(), 15, {}, 18},
      {"final assembly", radar(), 16, {}, 3},
      {"long tag", radar(), 20, {}, 32},
      {"reset configuration flag", radar(), 38, {}, 2},
      {"additional status", radar(), 48, {}, 9},
      {"radar block", radar(), 125, {}, 32},
      {"radar block, revision 1", radarRevision1(), 125, {}, 28},
      {"loss-of-echo time", radar(), 128, {}, 1},
      {"blanking", radar(), 131, {0}, 1},
      {"profile request", radar(), 133, {0xAA}, 2},
      {"profile not ready", radar(), 134, {0xAA}, 1},
      {"button", radar(), 136, {0}, 1},
      {"flat-top filter", radar(), 147, {0}, 1},
      {"boot counter", radar(), 148, {}, 1},
      {"ultrasonic block", ultrasonic(), 125, {}, 18},
      {"max temperature", ultrasonic(), 137, {0}, 4},
      {"fixed current state", ultrasonic(), 140, {0, 0, 0, 0, 0}, 5},
      {"vaporized liquid", ultrasonic(), 160, {11}, 1},
      {"solid/liquid", ultrasonic(), 161, {11, 0, 0}, 3},
  };
  for (const auto& c : cases) {
    Bench bench(c.config);
    const auto reply = bench.ask(c.command, c.request);
    ASSERT_TRUE(reply.has_value()) << c.name;
    EXPECT_EQ(reply->command, c.command) << c.name;
    EXPECT_EQ(reply->status1, 0) << c.name;
    // The byte count also covers the two status bytes, so identity's 22 data bytes arrive as a
    // count of 24.
    EXPECT_EQ(reply->byteCount, c.dataBytes + 2) << c.name;
  }
}

TEST(SimCommands, DistanceCurrentAndPercentAgreeAcrossCommands) {
  Bench bench;
  bench.advance(123'456);
  const auto one = bench.ok(1);
  const auto two = bench.ok(2);
  const auto three = bench.ok(3);
  const auto fifteen = bench.ok(15);
  EXPECT_EQ(one.data[0], 44);
  const float feet = f32(one.data, 1);
  const float current = f32(two.data, 0);
  const float percent = f32(two.data, 4);
  EXPECT_EQ(f32(three.data, 0), current);
  EXPECT_EQ(three.data[4], 44);
  EXPECT_EQ(f32(three.data, 5), feet);
  // The range runs from 20 ft (lower value, 4 mA) down to 2 ft (upper value, 20 mA), so percent
  // falls as distance grows.
  const float urv = f32(fifteen.data, 3), lrv = f32(fifteen.data, 7);
  // Worked example: at 11 ft, (20 - 11) / (20 - 2) * 100 = 50 %, which then gives 4 + 16 * 0.5 =
  // 12 mA below.
  EXPECT_NEAR(percent, (lrv - feet) / (lrv - urv) * 100.0f, 1e-3);
  EXPECT_NEAR(current, 4.0f + 16.0f * percent / 100.0f, 1e-4);
  EXPECT_EQ(bench.record().pvUnit, 44);
}

TEST(SimCommands, SensorInformationCarriesThePackedSerialNumberAndLimits) {
  Bench bench;
  const auto r = bench.ok(14).data;
  // The maker's serial number: day in the top 5 bits, the month split over two bytes.
  EXPECT_EQ(r[0] >> 3, 12);
  EXPECT_EQ((r[0] & 0x07) * 2 + (r[1] >> 7), 6);
  EXPECT_EQ(r[1] & 0x1F, 23);
  EXPECT_EQ(r[2], 41);
  EXPECT_EQ(r[3], 44);
  EXPECT_FLOAT_EQ(f32(r, 4), 30.0f);
  EXPECT_FLOAT_EQ(f32(r, 8), 0.0f);
  EXPECT_FLOAT_EQ(f32(r, 12), 1.0f);
  const auto block = bench.ok(125).data;
  // Command 125 carries the same day, month, year-like byte and fourth byte unpacked, one per byte
  // at offsets 16 to 19.
  EXPECT_EQ((Bytes{block[16], block[17], block[18], block[19]}), (Bytes{12, 6, 23, 41}));
}

TEST(SimCommands, OutputInformationLayout) {
  Bench bench;
  const auto r = bench.ok(15).data;
  // The HART command 15 layout: alarm selection, transfer function, range unit, upper value, lower
  // value, damping, write protect, a reserved byte and analog channel flags.
  EXPECT_EQ(r[0], 0);   // alarm: high
  EXPECT_EQ(r[1], 0);   // transfer function: linear
  EXPECT_EQ(r[2], 44);  // range unit
  EXPECT_FLOAT_EQ(f32(r, 3), 2.0f);
  EXPECT_FLOAT_EQ(f32(r, 7), 20.0f);
  // The damping of 5 s matches byte 10 of the radar block in the next test.
  EXPECT_FLOAT_EQ(f32(r, 11), 5.0f);
  EXPECT_EQ(r[15], 0);    // not write protected
  EXPECT_EQ(r[16], 250);  // not used
  EXPECT_EQ(r[17], 0);
}

// The master's echo-time conversion, from the four calibration points of command 125.
struct Segments {
  // Echo times measured at 17.5, 30, 126.75 and 219.51 inches; they must increase so each segment
  // has a nonzero slope.
  double e17, e30, e126, e219;
  double toInches(double et) const {
    auto line = [](double x0, double y0, double x1, double y1, double y) {
      // Solves the straight line through (x0, y0) and (x1, y1) for x at the given y, turning an
      // echo time into inches.
      return x0 + (y - y0) * (x1 - x0) / (y1 - y0);
    };
    // Times below e17 or above e219 are extrapolated along the end segments rather than clamped.
    if (et <= e30) return line(17.5, e17, 30, e30, et);
    if (et <= e126) return line(30, e30, 126.75, e126, et);
    return line(126.75, e126, 219.51, e219, et);
  }
};

TEST(SimCommands, RadarBlockEchoTimesConvertBackToTheRangeDistances) {
  Bench bench;
  const auto d = bench.ok(125).data;
  // The block stores the four points out of order: offset 6 holds the 17.5 in time, 0 the 30 in, 4
  // the 126.75 in and 2 the 219.51 in, each little-endian.
  const Segments s{double(u16lsb(d, 6)), double(u16lsb(d, 0)), double(u16lsb(d, 4)),
                   double(u16lsb(d, 2))};
  EXPECT_LT(s.e17, s.e30);
  EXPECT_LT(s.e30, s.e126);
  EXPECT_LT(s.e126, s.e219);
  // The 0.2 in tolerance absorbs rounding to whole 16-bit echo times; 360 in is 30 ft, 240 in is
  // 20 ft and 24 in is 2 ft.
  EXPECT_NEAR(s.toInches(u16lsb(d, 8)), 360.0, 0.2);   // sensor limit, 30 ft
  EXPECT_NEAR(s.toInches(u16lsb(d, 12)), 240.0, 0.2);  // 4 mA at 20 ft
  EXPECT_NEAR(s.toInches(u16lsb(d, 14)), 24.0, 0.2);   // 20 mA at 2 ft
  EXPECT_EQ(d[10], 5);                                 // damping
  EXPECT_EQ(d[11], 0x01);                              // nothing switched on
  EXPECT_EQ(u16lsb(d, 20), 52000u);
  EXPECT_EQ(u16lsb(d, 22), 10400u);
  EXPECT_EQ(d[24], 0x00);  // no antenna extension, 22 mA alarm
  EXPECT_EQ(d[25], 44);
  // 160 = 2 minutes × 80 counts a minute.
  EXPECT_EQ(d[26], 160);  // loss-of-echo delay: two minutes, 80 a minute
  EXPECT_EQ(d[27], 1);    // calibrated
  EXPECT_EQ((Bytes{d[28], d[29], d[30], d[31]}), (Bytes{14, 1, 0, 0}));
}

TEST(SimCommands, UltrasonicBlockLayout) {
  Bench bench(ultrasonic());
  const auto d = bench.ok(125).data;
  EXPECT_EQ(d[0], 69);
  EXPECT_EQ(d[1], 40);
  EXPECT_EQ(d[2], 3);
  // Byte 3 is a bit field: 0x08 for the button and 0x40 for the low alarm current.
  EXPECT_EQ(d[3], 0x08 | 0x40);  // button on, low alarm current
  EXPECT_EQ(d[4], 3);
  EXPECT_EQ((Bytes{d[5], d[6], d[7], d[8], d[9]}), (Bytes{4, 2, 0, 0, 7}));
  EXPECT_FLOAT_EQ(f32(d, 14), 28.4f);
}

}  // namespace
}  // namespace tv::sim
