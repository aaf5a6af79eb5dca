// Arbitrary bytes on the line to a simulated sensor: the request parser and every command
// handler of both families must cope, and whatever the sensor answers is a whole frame with a
// good checksum, of the form it was asked in.
#include <cstddef>
#include <cstdint>
#include <span>

#include "sim/simulated_sensor.h"

namespace {

// The frame starts after the preambles; its checksum closes it.
bool wellFormed(std::span<const std::uint8_t> bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && bytes[i] == 0xFF)
    ++i;
  if (i < 2 || i >= bytes.size()) return false;
  const std::uint8_t delimiter = bytes[i];
  if (delimiter != 0x06 && delimiter != 0x86) return false;
  std::uint8_t sum = 0;
  for (std::size_t k = i; k < bytes.size(); ++k)
    sum ^= bytes[k];
  return sum == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // First byte: family and piece size; second: milliseconds between pieces.
  tv::sim::SensorConfig config;
  config.model = (data[0] & 0x80) ? tv::sim::Model::Ultrasonic : tv::sim::Model::Radar;
  config.identity.uncalibrated = (data[0] & 0x40) != 0;
  config.profileBusyMs = 10;
  config.rebootMs = 50;
  const std::size_t step = (data[0] & 0x3F) + 1;
  const std::int64_t gap = data[1];
  const std::span<const std::uint8_t> stream(data + 2, size - 2);

  tv::sim::SimulatedSensor sensor(config, 0);
  std::int64_t now = 0;
  for (std::size_t at = 0; at < stream.size(); at += step) {
    const std::size_t n = stream.size() - at < step ? stream.size() - at : step;
    for (const auto& reply : sensor.receive(stream.subspan(at, n), now)) {
      if (reply.empty()) __builtin_trap();
      for (const auto& piece : reply)
        if (!wellFormed(piece.bytes)) __builtin_trap();
    }
    now += gap;
  }
  return 0;
}
