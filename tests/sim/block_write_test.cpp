#include <gtest/gtest.h>

#include "sim_test_support.h"

namespace tv::sim {
namespace {

using namespace testing;

SensorConfig uncalibratedRadar() {
  SensorConfig c = radar();
  c.identity.uncalibrated = true;
  return c;
}

// Step byte, address, length, then the payload.
Bytes block(std::uint8_t step, std::uint8_t address, const Bytes& payload) {
  Bytes out(payload.size() + 3);
  out[0] = step;
  out[1] = address;
  out[2] = static_cast<std::uint8_t>(payload.size());
  std::copy(payload.begin(), payload.end(), out.begin() + 3);
  return out;
}

TEST(SimBlockWrites, EchoTheRequestAndStoreTheBlock) {
  struct Case {
    std::uint8_t command;
    Bytes data;
    std::uint8_t address;
    Bytes payload;
  };
  const Case cases[] = {
      {150,
       block(2, 28, {0x51, 0x04, 0x20, 0x82, 0x08, 0x20}),
       28,
       {0x51, 0x04, 0x20, 0x82, 0x08, 0x20}},
      {150,
       block(7, 69, {0x3F, 0x80, 0x00, 0x00, 0, 0, 0, 1}),
       69,
       {0x3F, 0x80, 0x00, 0x00, 0, 0, 0, 1}},
      {152,
       block(99, 108, {0x10, 0x0C, 0x5A, 0x09, 0x32, 0x05, 0x8D, 0x05}),
       108,
       {0x10, 0x0C, 0x5A, 0x09, 0x32, 0x05, 0x8D, 0x05}},
      {123, {200, 2, 0xAB, 0xCD}, 200, {0xAB, 0xCD}},
  };
  for (const auto& c : cases) {
    Bench bench(uncalibratedRadar());
    const auto reply = bench.ok(c.command, c.data);
    EXPECT_EQ(reply.data, c.data) << int{c.command};
    const auto& memory = c.command == 152 ? bench.record().pipeMemory : bench.record().memory;
    EXPECT_EQ(Bytes(memory.begin() + c.address,
                    memory.begin() + c.address + static_cast<std::ptrdiff_t>(c.payload.size())),
              c.payload)
        << int{c.command};
  }
}

// The firmware reads the calibration flag from its memory when it powers up: a written image
// takes effect at the next power cycle or device reset, and so does clearing the flag.
TEST(SimBlockWrites, TheCalibrationFlagTakesEffectAtTheNextPowerUp) {
  Bench bench(uncalibratedRadar());
  EXPECT_EQ(bench.ok(125).data[27], 0);
  // The blocks before the flag leave it clear.
  bench.ok(150, block(14, 165, Bytes(8, 0x42)));
  bench.ok(150, block(15, 174, Bytes(12, 0x43)));
  // The last step writes the flag: step byte 14, address 173, one byte.
  EXPECT_EQ(bench.ok(150, block(14, 173, {1})).data, (Bytes{14, 173, 1, 1}));
  EXPECT_EQ(bench.record().memory[173], 1);
  EXPECT_EQ(bench.ok(125).data[27], 0);
  // A power cycle.
  bench.sensor().reboot(bench.now());
  bench.advance(5'000);
  EXPECT_EQ(bench.ok(125).data[27], 1);
  // Clearing it (address 173, one byte, 0) makes the sensor uncalibrated from its next start,
  // here a device reset (command 42).
  bench.ok(123, {173, 1, 0});
  EXPECT_EQ(bench.ok(125).data[27], 1);
  bench.ok(42);
  bench.advance(5'000);
  EXPECT_EQ(bench.ok(125).data[27], 0);
}

TEST(SimBlockWrites, RefusesShortAndOutOfRangeBlocks) {
  Bench bench;
  EXPECT_EQ(bench.ask(150, {5, 52, 5, 44})->status1, 5);
  EXPECT_EQ(bench.ask(150, {5, 52})->status1, 5);
  EXPECT_EQ(bench.ask(150, block(17, 250, Bytes(12, 0)))->status1, 2);
  EXPECT_EQ(bench.ok(151).data.size(), 0u);
}

}  // namespace
}  // namespace tv::sim
