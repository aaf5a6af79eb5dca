#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sim/wire.h"

namespace tv::sim {

// A piece of a reply on the line: sent `delayMs` after the previous piece ended (the first
// one after the sensor's usual turnaround).
struct Segment {
  int delayMs = 0;
  wire::Bytes bytes;
  // The piece is a line break, not data.
  bool lineBreak = false;
};
using Transmission = std::vector<Segment>;

// What sits on the device side of a line: one sensor, or several sharing the pair of wires.
// Bytes from the master go in; the replies to the requests they complete come out.
class Responder {
 public:
  virtual ~Responder() = default;
  virtual std::vector<Transmission> receive(std::span<const std::uint8_t> bytes,
                                            std::int64_t nowMs) = 0;
};

}  // namespace tv::sim
