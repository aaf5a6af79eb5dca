#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sim/wire.h"

// HART-IP as the simulated gateway writes and reads it: an 8-byte header (version, message
// type, message id, status, 16-bit sequence number, 16-bit byte count of the whole message,
// both most significant byte first), then the body.
namespace tv::sim::hip {

inline constexpr std::size_t kHeaderBytes = 8;
inline constexpr int kPort = 5094;

enum MessageType : std::uint8_t {
  kRequest = 0,
  kResponse = 1,
  kPublish = 2,
  kError = 3,
  kNak = 15
};
enum MessageId : std::uint8_t {
  kSessionInitiate = 0,
  kSessionClose = 1,
  kKeepAlive = 2,
  kTokenPassingPdu = 3,
};

// Status codes the gateway answers with.
inline constexpr std::uint8_t kOk = 0;
inline constexpr std::uint8_t kInvalidSelection = 2;
inline constexpr std::uint8_t kTooFewDataBytes = 5;
inline constexpr std::uint8_t kSetToNearest = 8;
inline constexpr std::uint8_t kAllSessionsInUse = 15;
inline constexpr std::uint8_t kSessionExists = 16;

struct Message {
  std::uint8_t version = 1;
  std::uint8_t type = kRequest;
  std::uint8_t id = kKeepAlive;
  std::uint8_t status = 0;
  std::uint16_t sequence = 0;
  wire::Bytes body;
};

wire::Bytes encode(const Message& m);

// The one message of a UDP datagram; nothing when its byte count is not the datagram's size.
std::optional<Message> decodeDatagram(std::span<const std::uint8_t> datagram);

// Whole messages out of a stream cut anywhere; a byte count below 8 ends the framing for good.
class Reader {
 public:
  void feed(std::span<const std::uint8_t> bytes);
  std::optional<Message> next();
  bool lost() const { return lost_; }

 private:
  wire::Bytes pending_;
  bool lost_ = false;
};

}  // namespace tv::sim::hip
