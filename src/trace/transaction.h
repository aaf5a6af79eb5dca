#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// One frame on a tank's line, as the master saw it.
struct Transaction {
  enum class Direction { Request, Reply };

  std::int64_t unixMs = 0;
  Direction direction = Direction::Request;
  // A request: preambles and frame as written to the line. A reply: the bytes the channel
  // collected (noise, preambles, frame and anything after it).
  std::vector<std::uint8_t> bytes;
  // A reply the tank's session did not take: for another address, garbled, or no reply at all.
  bool refused = false;
};

// What the frame says, in words.
struct DecodedFrame {
  int command = -1;  // -1: no frame found in the bytes
  std::string name;
  std::string address;
  std::string status;
  std::string data;
  // A burst frame that a device in burst mode sent unasked, read as the reply it carries.
  bool burst = false;
};

}  // namespace tv
