#pragma once

#include <cstdint>
#include <optional>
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
  // The burst messages due by nowMs, which a device in burst mode sends unasked; each is taken
  // once.
  virtual std::vector<Transmission> bursts(std::int64_t nowMs) {
    (void)nowMs;
    return {};
  }
  // When the next burst message is due; nothing when no device bursts.
  virtual std::optional<std::int64_t> nextBurstMs() const { return std::nullopt; }
};

}  // namespace tv::sim
