/*
 * Takes master requests out of a raw byte stream and builds the reply and burst frames a field
 * device sends back. feed checks for a mid-frame gap and then hands each byte to take, a state
 * machine. take hunts for at least two 0xFF preambles and a delimiter, then collects the address,
 * expansion bytes, command, byte count, data and checksum. Each builder writes its preambles, then
 * the frame, then an XOR checksum over every byte from the delimiter on.
 */
#include "sim/frame.h"

namespace tv::sim {

namespace {

bool isDelimiter(std::uint8_t b) {
  // The low three bits give the frame type; bits 3 and 4 are the physical-layer field.
  const int type = b & 0x07;
  // Acknowledge (a reply), start (a request) and burst frames; physical-layer bits must be 0.
  return (type == 0x01 || type == 0x02 || type == 0x06) && (b & 0x18) == 0;
}

}  // namespace

std::vector<Request> RequestParser::feed(std::span<const std::uint8_t> bytes, std::int64_t nowMs) {
  std::vector<Request> frames;
  // The gap is measured before this call's time is recorded. Example: with gapResetMs 100, a last
  // byte at 1000 and a call at 1150 in mid-frame, the partial frame is dropped and the new bytes
  // are parsed from the hunt.
  if (lastByteMs_ && stage_ != Stage::Hunt && nowMs - *lastByteMs_ > gapResetMs_) reset();
  // An empty feed leaves the last-byte time alone, so polling with no data cannot keep a stale
  // partial frame alive.
  if (!bytes.empty()) lastByteMs_ = nowMs;
  for (const std::uint8_t b : bytes) {
    if (auto f = take(b)) frames.push_back(std::move(*f));
  }
  return frames;
}

void RequestParser::reset() {
  stage_ = Stage::Hunt;
  preambles_ = 0;
  need_ = 0;
  frame_ = Request{};
}

void RequestParser::startFrame(std::uint8_t delimiter) {
  frame_ = Request{};
  frame_.delimiter = delimiter;
  frame_.raw.push_back(delimiter);
  stage_ = Stage::Address;
  // Bit 7 of the delimiter marks a long frame with a five-byte address.
  need_ = (delimiter & 0x80) ? 5 : 1;
}

std::optional<Request> RequestParser::take(std::uint8_t b) {
  if (stage_ == Stage::Hunt) {
    if (b == 0xFF) {
      ++preambles_;
    } else {
      // Any byte other than 0xFF clears the preamble count, so noise between the preambles and the
      // delimiter costs the frame.
      if (preambles_ >= 2 && isDelimiter(b)) startFrame(b);
      preambles_ = 0;
    }
    return std::nullopt;
  }
  frame_.raw.push_back(b);
  switch (stage_) {
    case Stage::Address:
      frame_.address.push_back(b);
      if (--need_ == 0) {
        // Bits 5 and 6 of the delimiter give 0 to 3 expansion bytes; these are kept only in raw.
        need_ = (frame_.delimiter >> 5) & 0x03;
        stage_ = need_ > 0 ? Stage::Expansion : Stage::Command;
      }
      break;
    case Stage::Expansion:
      if (--need_ == 0) stage_ = Stage::Command;
      break;
    case Stage::Command:
      frame_.command = b;
      stage_ = Stage::Count;
      break;
    case Stage::Count:
      need_ = b;
      // A byte count of 0 goes straight to the checksum stage.
      stage_ = need_ > 0 ? Stage::Data : Stage::Checksum;
      break;
    case Stage::Data:
      frame_.data.push_back(b);
      if (--need_ == 0) stage_ = Stage::Checksum;
      break;
    case Stage::Checksum: {
      // raw already holds the received checksum byte, so XOR over all of raw is zero exactly when
      // it matches. Frames with a bad checksum are still returned, marked as failed.
      frame_.checksumOk = xorChecksum(frame_.raw) == 0;
      Request done = std::move(frame_);
      // reset clears frame_ after the move, so the next frame starts empty.
      reset();
      return done;
    }
    case Stage::Hunt:
      break;
  }
  return std::nullopt;
}

std::uint8_t xorChecksum(std::span<const std::uint8_t> bytes) {
  std::uint8_t sum = 0;
  for (const std::uint8_t b : bytes)
    sum ^= b;
  return sum;
}

namespace {

wire::Bytes withPreambles(int preambles) {
  return wire::Bytes(static_cast<std::size_t>(preambles), 0xFF);
}

void closeFrame(wire::Bytes& out, std::size_t delimiterAt) {
  // The checksum covers the delimiter onward and leaves out the preambles.
  out.push_back(xorChecksum(std::span(out).subspan(delimiterAt)));
}

wire::Bytes longFrame(int preambles, std::uint8_t delimiter,
                      std::span<const std::uint8_t, 5> address, std::uint8_t command,
                      ReplyStatus status, std::span<const std::uint8_t> data) {
  wire::Bytes out = withPreambles(preambles);
  const std::size_t start = out.size();
  out.push_back(delimiter);
  out.insert(out.end(), address.begin(), address.end());
  // The byte count includes the two status bytes as well as the data.
  out.insert(out.end(), {command, static_cast<std::uint8_t>(data.size() + 2), status.responseCode,
                         status.deviceStatus});
  out.insert(out.end(), data.begin(), data.end());
  closeFrame(out, start);
  return out;
}

}  // namespace

wire::Bytes shortReply(int preambles, std::uint8_t addressByte, std::uint8_t command,
                       ReplyStatus status, std::span<const std::uint8_t> data) {
  wire::Bytes out = withPreambles(preambles);
  const std::size_t start = out.size();
  out.insert(out.end(),
             {kShortReply, addressByte, command, static_cast<std::uint8_t>(data.size() + 2),
              status.responseCode, status.deviceStatus});
  out.insert(out.end(), data.begin(), data.end());
  closeFrame(out, start);
  return out;
}

wire::Bytes longReply(int preambles, std::span<const std::uint8_t, 5> address, std::uint8_t command,
                      ReplyStatus status, std::span<const std::uint8_t> data) {
  return longFrame(preambles, kLongReply, address, command, status, data);
}

wire::Bytes burstFrame(int preambles, std::span<const std::uint8_t, 5> address,
                       std::uint8_t command, ReplyStatus status,
                       std::span<const std::uint8_t> data) {
  return longFrame(preambles, kLongBurst, address, command, status, data);
}

wire::Bytes extendedReply(int preambles, std::span<const std::uint8_t, 5> address,
                          ReplyStatus status, std::span<const std::uint8_t> lengthAndData) {
  wire::Bytes out = withPreambles(preambles);
  const std::size_t start = out.size();
  out.push_back(kLongReply);
  out.insert(out.end(), address.begin(), address.end());
  // The byte count is 0 here, because lengthAndData carries its own 16-bit length in front of the
  // data.
  out.insert(out.end(), {134, 0x00, status.responseCode, status.deviceStatus});
  out.insert(out.end(), lengthAndData.begin(), lengthAndData.end());
  closeFrame(out, start);
  return out;
}

}  // namespace tv::sim
