/*
 * Tests the echo profile: command 133 starts or polls a capture, and command 134 fetches the
 * result once the configured busy time has passed. The reply to 134 is run-length encoded, and
 * decodeProfile unpacks it so the tests can check the sample count for each model and frequency,
 * where the echo sits against the measured distance, and where a false reflector shows up. Virtual
 * time from Bench drives readiness, and the config seed drives the noise, so the same seed gives
 * the same bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "sim_test_support.h"

namespace tv::sim {
namespace {

using namespace testing;

// The run-length decoding the echo-profile reader applies.
struct Decoded {
  // Every decoded sample, in order; the test indexes them from 1 when comparing with the echo.
  std::vector<std::uint8_t> samples;
  // The 16-bit value stored just after the encoded span.
  unsigned echo = 0;
};
// Bytes 0 and 1 give the encoded length, least significant first, and byte 2 the fill value. From
// byte 3 up to that length, tag 1 is followed by a count and that many literal samples, tag 2 by a
// count of fill samples, and any other byte is skipped. For example length 9 with 1,2,a,b,2,3
// yields a, b, fill, fill, fill, and the echo is read from bytes 9 and 10.
Decoded decodeProfile(const Bytes& e) {
  Decoded out;
  const std::size_t length = u16lsb(e, 0);
  const std::uint8_t fill = e[2];
  std::size_t p = 3;
  while (p < length) {
    const std::uint8_t tag = e[p];
    if (tag == 1) {
      const std::size_t count = e[p + 1];
      out.samples.insert(out.samples.end(), e.begin() + static_cast<std::ptrdiff_t>(p + 2),
                         e.begin() + static_cast<std::ptrdiff_t>(p + 2 + count));
      p += 2 + count;
    } else if (tag == 2) {
      out.samples.insert(out.samples.end(), e[p + 1], fill);
      p += 2;
    } else {
      ++p;
    }
  }
  // The echo is read at `length` itself, directly behind the encoded runs.
  out.echo = u16lsb(e, length);
  return out;
}

const Bytes kOperation{0xAA};

// Readiness comes exactly at profileBusyMs: at 2499 ms byte 1 of 133 is still 0, at 2500 it is 64,
// and a 134 sent before then returns a single zero byte.
TEST(SimProfile, ReportsReadyAfterTheBusyTime) {
  SensorConfig config = radar();
  config.profileBusyMs = 2500;
  Bench bench(config);
  EXPECT_EQ(bench.ok(133, kOperation).data, (Bytes{0, 0}));
  bench.advance(2499);
  EXPECT_EQ(bench.ok(133, kOperation).data[1], 0);
  EXPECT_EQ(bench.ok(134, kOperation).data, Bytes{0});  // not ready: one flags byte
  bench.advance(1);
  EXPECT_EQ(bench.ok(133, kOperation).data, (Bytes{1, 64}));
}

TEST(SimProfile, AStalledProfileReadsAsNotReadyAsManyTimesAsAsked) {
  SensorConfig config = radar();
  config.profileBusyMs = 100;
  // Two stalls: 133 already reports ready, yet the first two 134 replies still read as not ready,
  // and only the third carries the 260 samples.
  config.faults.profileStall = FaultCount::times(2);
  Bench bench(config);
  bench.ok(133, kOperation);
  bench.advance(100);
  EXPECT_EQ(bench.ok(133, kOperation).data, (Bytes{1, 64}));
  EXPECT_EQ(bench.ok(134, kOperation).data, Bytes{0});
  EXPECT_EQ(bench.ok(134, kOperation).data, Bytes{0});
  const auto profile = bench.ask(134, kOperation);
  ASSERT_TRUE(profile.has_value());
  EXPECT_EQ(decodeProfile(profile->data).samples.size(), 260u);
}

struct FormCase {
  const char* name;
  SensorConfig config;
  std::size_t samples;
  bool extended;
};

// Only the frequency changes, and the sample count goes with it: 650 at the default, 1950 at 25
// kHz and 325 at 148 kHz.
SensorConfig ultrasonicAt(std::uint8_t kHz) {
  SensorConfig c = ultrasonic();
  c.identity.frequencyKHz = kHz;
  return c;
}

TEST(SimProfile, TransfersTheWholeCurveWithTheEchoAtTheMeasuredDistance) {
  const FormCase cases[] = {
      {"radar", radar(), 260, false},
      {"ultrasonic 69 kHz", ultrasonic(), 650, true},
      {"ultrasonic 25 kHz", ultrasonicAt(25), 1950, true},
      {"ultrasonic 148 kHz", ultrasonicAt(148), 325, true},
  };
  for (const auto& c : cases) {
    SensorConfig config = c.config;
    config.profileBusyMs = 1000;
    Bench bench(config);
    bench.advance(40'000);
    bench.ok(133, kOperation);
    bench.advance(1000);
    // Command 1 gives feet; times 12 gives inches, the unit `limit` below uses.
    const float distance = f32(bench.ok(1).data, 1) * 12.0f;  // inches
    const auto reply = bench.ok(133, kOperation);
    ASSERT_EQ(reply.data[1], 64) << c.name;
    const auto profile = bench.ask(134, kOperation);
    ASSERT_TRUE(profile.has_value()) << c.name;
    EXPECT_EQ(profile->extended, c.extended) << c.name;
    if (!c.extended) {
      // Only the radar's non-extended reply is checked for a byte count of the encoded length plus
      // 4.
      EXPECT_EQ(profile->byteCount, u16lsb(profile->data, 0) + 4) << c.name;
    }
    const Decoded d = decodeProfile(profile->data);
    ASSERT_EQ(d.samples.size(), c.samples) << c.name;
    // The two status bytes carry the echo sample as well, least significant first.
    EXPECT_EQ(profile->status1 + 256u * profile->status2, d.echo) << c.name;
    // The echo sits where the measured distance falls on the profile (1.1 x sensor limit).
    const double limit = c.config.model == Model::Radar ? 360.0 : 300.0;
    // The profile spans 1.1 times the sensor limit, so for the radar a 198-inch surface lands at
    // 198 / 396 x 260 = 130.
    EXPECT_NEAR(d.echo, distance / (limit * 1.1) * c.samples, 1.0) << c.name;
    // ... and is the strongest return past the transmit burst.
    const std::size_t skip = c.samples / 8;
    const auto peak =
        std::max_element(d.samples.begin() + static_cast<std::ptrdiff_t>(skip), d.samples.end());
    EXPECT_NEAR(static_cast<double>(peak - d.samples.begin() + 1), d.echo, c.samples * 0.02)
        << c.name;
    EXPECT_GT(*peak, 180) << c.name;
  }
}

TEST(SimProfile, RepeatsTheProfileUntilANewOneIsRequestedAndEachHasFreshNoise) {
  SensorConfig config = radar();
  config.profileBusyMs = 500;
  Bench bench(config);
  bench.ok(133, kOperation);
  bench.advance(500);
  const auto first = bench.ask(134, kOperation);
  const auto again = bench.ask(134, kOperation);
  ASSERT_TRUE(first && again);
  // Until a new 133 arrives, 134 returns byte for byte the same profile; that 133 then answers {1,
  // 0} and starts a new capture.
  EXPECT_EQ(first->data, again->data);
  // The next request starts a new capture.
  EXPECT_EQ(bench.ok(133, kOperation).data, (Bytes{1, 0}));
  bench.advance(500);
  const auto second = bench.ask(134, kOperation);
  ASSERT_TRUE(second.has_value());
  // The fresh capture must differ in its samples, so the noise is drawn anew for each capture.
  EXPECT_NE(decodeProfile(second->data).samples, decodeProfile(first->data).samples);
}

TEST(SimProfile, AFalseEchoShowsAtItsDistanceAndTheSurfaceKeepsTheEcho) {
  auto capture = [](std::optional<double> falseEchoFeet) {
    SensorConfig config = radar();
    config.profileBusyMs = 500;
    config.faults.falseEchoFeet = falseEchoFeet;
    Bench bench(config);
    bench.ok(133, kOperation);
    bench.advance(500);
    return *bench.ask(134, kOperation);
  };
  const auto clean = capture(std::nullopt);
  const Decoded plain = decodeProfile(clean.data);
  for (const double feet : {6.0, 25.0}) {
    const auto faulty = capture(feet);
    const Decoded d = decodeProfile(faulty.data);
    ASSERT_EQ(d.samples.size(), plain.samples.size());
    // The surface is still what the sensor reports, in the data and the status bytes.
    EXPECT_EQ(d.echo, plain.echo) << feet;
    EXPECT_EQ(faulty.status1 + 256u * faulty.status2, plain.echo) << feet;
    // The same noise, plus a return at the reflector's place (the span is 1.1 x 30 ft).
    const auto at = static_cast<std::size_t>(std::lround(feet / 33.0 * 260.0));
    EXPECT_GE(d.samples[at - 1] - plain.samples[at - 1], 120) << feet;
    // 1-based like `at`; away from 12 samples either side of the reflector both captures must
    // match exactly, since the seed is the same and so is the noise.
    for (std::size_t i = 1; i <= d.samples.size(); ++i) {
      if (i + 12 < at || i > at + 12) {
        ASSERT_EQ(d.samples[i - 1], plain.samples[i - 1]) << feet << " ft, sample " << i;
      }
    }
  }
}

// The seed alone decides the curve: two benches built with seed 7 produce equal bytes, and seeds 7
// and 8 produce different ones.
TEST(SimProfile, SameSeedSameCurve) {
  auto capture = [](std::uint64_t seed) {
    SensorConfig config = radar();
    config.seed = seed;
    config.profileBusyMs = 100;
    Bench bench(config);
    bench.ok(133, kOperation);
    bench.advance(100);
    return bench.ask(134, kOperation)->data;
  };
  EXPECT_EQ(capture(7), capture(7));
  EXPECT_NE(capture(7), capture(8));
}

}  // namespace
}  // namespace tv::sim
