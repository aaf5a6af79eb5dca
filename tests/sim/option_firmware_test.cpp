// Sensors whose firmware handles the option commands differently: each difference as the master
// meets it on the wire, and the usual firmware for comparison.

#include <gtest/gtest.h>

#include <functional>

#include "sim_test_support.h"

namespace tv::sim {
namespace {

using namespace testing;

// One request of a case and the reply it must get: `command` and `data` go out as they are, and
// with a nonzero `code` the reply must carry no data, so `at` and `expected` are not used. For
// example {15, {}, 0, 1, {240}} asks for code 0 and a byte 240 at offset 1 of command 15's reply.
struct Exchange {
  std::uint8_t command;
  Bytes data;
  // The response code and, from byte `at` of the reply's data on, what must be there.
  std::uint8_t code;
  std::size_t at;
  Bytes expected;
};

// One firmware variant: the sensor it runs on, a change made to the record's options before the
// first request, and exchanges sent in order to that one sensor, so a write early in the list
// decides what later reads return.
struct FirmwareCase {
  const char* name;
  SensorConfig config;
  std::function<void(OptionFirmware&)> firmware;
  std::vector<Exchange> exchanges;
};

TEST(SimOptionFirmware, EachDifferenceOnTheWire) {
  // Changes nothing, so the "as usual" cases show the ordinary firmware next to each variant.
  const auto none = [](OptionFirmware&) {};
  // Within a case the order matters: in "blanking never set" the reply stays {2} after a refused
  // write (code 2) and turns to {0} only once a write of 10 succeeds.
  const FirmwareCase cases[] = {
      {"blanking as usual", radar(), none, {{131, {0}, 0, 0, {0}}}},
      {"blanking never set reads 2 until written",
       radar(),
       [](OptionFirmware& f) { f.blankingUnset = true; },
       {{131, {0}, 0, 0, {2}},
        {131, {7}, 2, 0, {}},
        {131, {0}, 0, 0, {2}},
        {131, {10}, 0, 0, {0}},
        {131, {0}, 0, 0, {0}}}},
      {"low dielectric as usual", radar(), none, {{47, {240}, 0, 0, {240}}, {15, {}, 0, 1, {240}}}},
      {"low dielectric kept as 1",
       radar(),
       [](OptionFirmware& f) { f.lowDielectricOn = 1; },
       {{47, {240}, 0, 0, {1}},
        {15, {}, 0, 1, {1}},
        {125, {}, 0, 11, {0x03}},
        {47, {0}, 0, 0, {0}}}},
      {"wide filter as usual", radar(), none, {{147, {3}, 0, 0, {2}}, {125, {}, 0, 31, {2}}}},
      {"wide filter kept as 3",
       radar(),
       [](OptionFirmware& f) { f.wideFilterAsThree = true; },
       {{147, {3}, 0, 0, {3}},
        {147, {0}, 0, 0, {3}},
        {125, {}, 0, 31, {3}},
        {147, {2}, 0, 0, {1}}}},
      {"flag bits above the filter setting",
       radar(),
       [](OptionFirmware& f) { f.flatTopFlags = 0xFF; },
       {{147, {2}, 0, 0, {0xFD}}, {147, {0}, 0, 0, {0xFD}}}},
      {"self-cleaning as usual", ultrasonic(), none, {{160, {11}, 0, 0, {0}}}},
      {"no self-cleaning",
       ultrasonic(),
       [](OptionFirmware& f) { f.noSelfCleaning = true; },
       {{160, {11}, kFeatureMissing, 0, {}},
        {160, {160}, kFeatureMissing, 0, {}},
        {161, {11, 0, 0}, kFeatureMissing, 0, {}}}},
  };
  // Each case builds a fresh bench, so option changes and values written in one case cannot leak
  // into the next.
  for (const auto& c : cases) {
    Bench bench(c.config);
    // The variant is set after the bench exists but before any request, so every exchange of the
    // case meets it.
    c.firmware(bench.record().options);
    for (const Exchange& e : c.exchanges) {
      const auto reply = bench.ask(e.command, e.data);
      // ASSERT rather than EXPECT because the checks below dereference the reply.
      ASSERT_TRUE(reply.has_value()) << c.name << ", command " << int{e.command};
      EXPECT_EQ(reply->status1, e.code) << c.name << ", command " << int{e.command};
      // An error code ends the checks for this exchange once the data is confirmed empty.
      if (e.code != 0) {
        EXPECT_TRUE(reply->data.empty()) << c.name;
        continue;
      }
      // The size check comes first so the slice below stays inside the reply; at offset 31 with
      // one expected byte the reply needs at least 32 bytes.
      ASSERT_GE(reply->data.size(), e.at + e.expected.size()) << c.name;
      // Only the window from `at` to `at` plus the expected length is compared; bytes outside it
      // may hold anything.
      EXPECT_EQ(Bytes(reply->data.begin() + static_cast<std::ptrdiff_t>(e.at),
                      reply->data.begin() + static_cast<std::ptrdiff_t>(e.at + e.expected.size())),
                e.expected)
          << c.name << ", command " << int{e.command};
    }
  }
}

}  // namespace
}  // namespace tv::sim
