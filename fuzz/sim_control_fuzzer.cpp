// The simulator's control pipe: any bytes, in any pieces, split into lines and carried out.

#include <cstddef>
#include <cstdint>

#include "sim/control_fifo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tv::sim;
  static SimulatedSensor sensor(SensorConfig{}, 0);
  ControlLines lines;
  // The first byte chooses where the input is cut in two, as two writes to the pipe.
  const std::size_t cut = size == 0 ? 0 : data[0] % size;
  std::int64_t now = 0;
  for (const auto piece : {std::span(data, cut), std::span(data + cut, size - cut)}) {
    for (const auto& line : lines.feed(piece)) {
      const auto error = runControlCommand(sensor, line, now);
      if (error && error->empty()) __builtin_trap();
      now += 10;
    }
  }
  return 0;
}
