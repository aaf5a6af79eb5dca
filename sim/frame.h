#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sim/wire.h"

// Frames as a field device sees them: requests from the master come in, replies go out.
namespace tv::sim {

inline constexpr std::uint8_t kShortRequest = 0x02;
inline constexpr std::uint8_t kLongRequest = 0x82;
inline constexpr std::uint8_t kShortReply = 0x06;
inline constexpr std::uint8_t kLongReply = 0x86;
inline constexpr std::uint8_t kLongBurst = 0x81;
// Bit 6 of the first address byte of every frame a device in burst mode sends.
inline constexpr std::uint8_t kBurstModeBit = 0x40;

// One complete frame taken off the line.
struct Request {
  std::uint8_t delimiter = 0;
  // One byte for a short frame, five for a long one.
  std::vector<std::uint8_t> address;
  std::uint8_t command = 0;
  wire::Bytes data;
  bool checksumOk = false;
  // Every byte from the delimiter to the checksum, for tracing.
  wire::Bytes raw;

  bool isLong() const { return (delimiter & 0x80) != 0; }
  // Master to device (STX); anything else is another device's reply or burst on the bus.
  bool isFromMaster() const { return (delimiter & 0x07) == 0x02; }
};

// Takes frames out of the byte stream the line delivers, in whatever pieces it comes. A frame
// needs at least two preamble bytes (0xFF) right before its delimiter; line noise in between is
// skipped. A gap longer than `gapResetMs` in the middle of a frame drops the partial frame.
class RequestParser {
 public:
  explicit RequestParser(int gapResetMs = 100) : gapResetMs_(gapResetMs) {}

  std::vector<Request> feed(std::span<const std::uint8_t> bytes, std::int64_t nowMs);
  void reset();

 private:
  enum class Stage { Hunt, Address, Expansion, Command, Count, Data, Checksum };
  std::optional<Request> take(std::uint8_t byte);
  void startFrame(std::uint8_t delimiter);

  int gapResetMs_;
  std::optional<std::int64_t> lastByteMs_;
  Stage stage_ = Stage::Hunt;
  int preambles_ = 0;
  std::size_t need_ = 0;
  Request frame_;
};

// The device's status bytes of a long reply: response code, then field-device status.
struct ReplyStatus {
  std::uint8_t responseCode = 0;
  std::uint8_t deviceStatus = 0;
};

// Reply frames, preambles first, checksum last.
wire::Bytes shortReply(int preambles, std::uint8_t addressByte, std::uint8_t command,
                       ReplyStatus status, std::span<const std::uint8_t> data);
wire::Bytes longReply(int preambles, std::span<const std::uint8_t, 5> address, std::uint8_t command,
                      ReplyStatus status, std::span<const std::uint8_t> data);
// A burst message: the long reply's layout under the burst delimiter (0x81), sent unasked.
wire::Bytes burstFrame(int preambles, std::span<const std::uint8_t, 5> address,
                       std::uint8_t command, ReplyStatus status,
                       std::span<const std::uint8_t> data);
// The extended long form of command 134: byte count 0, then the 16-bit length that
// `lengthAndData` starts with (least significant byte first) and the data it counts.
wire::Bytes extendedReply(int preambles, std::span<const std::uint8_t, 5> address,
                          ReplyStatus status, std::span<const std::uint8_t> lengthAndData);

std::uint8_t xorChecksum(std::span<const std::uint8_t> bytes);

}  // namespace tv::sim
