/*
 * Builds master-side request frames, takes reply frames apart and converts big-endian floats and
 * little-endian 16-bit values, so the simulator's tests can talk to it at the frame level. Bench
 * owns a SimulatedSensor and a millisecond clock. send hands raw bytes to the sensor at the
 * current time. ask and askShort build a request, send it and decode the first transmission, and
 * ok adds gtest expectations on top of ask.
 */
#include "sim_test_support.h"

#include <gtest/gtest.h>

#include <bit>

namespace tv::sim::testing {

// XOR of all bytes, 0 for an empty span; a frame XORed together with its own checksum byte gives
// 0, which decodeReply relies on.
std::uint8_t checksum(std::span<const std::uint8_t> bytes) {
  std::uint8_t c = 0;
  for (auto b : bytes)
    c ^= b;
  return c;
}

// Always 10 bytes, and the checksum covers only the 4 bytes after the preambles: address 0 gives
// 02 80 00 00 and checksum 0x82.
Bytes shortRequest(std::uint8_t pollingAddress) {
  Bytes out(5, 0xFF);
  for (const std::uint8_t b : {std::uint8_t{0x02}, static_cast<std::uint8_t>(0x80 | pollingAddress),
                               std::uint8_t{0x00}, std::uint8_t{0x00}})
    out.push_back(b);
  out.push_back(checksum(std::span(out).subspan(5)));
  return out;
}

Bytes longRequest(std::span<const std::uint8_t, 5> address, std::uint8_t command,
                  const Bytes& data) {
  Bytes out(5, 0xFF);
  out.push_back(0x82);
  for (const std::uint8_t b : address)
    out.push_back(b);
  out.push_back(command);
  // The byte count is the data length cast to a byte, so 256 or more data bytes wrap around.
  out.push_back(static_cast<std::uint8_t>(data.size()));
  for (const std::uint8_t b : data)
    out.push_back(b);
  out.push_back(checksum(std::span(out).subspan(5)));
  return out;
}

// Keeps the low 6 bits of the type's high byte and the low 24 bits of the id: type 0x1234 and id
// 0x2B9507 give 92 34 2B 95 07.
std::array<std::uint8_t, 5> longAddress(std::uint16_t deviceType, std::uint32_t deviceId) {
  return {static_cast<std::uint8_t>(0x80 | ((deviceType >> 8) & 0x3F)),
          static_cast<std::uint8_t>(deviceType & 0xFF), static_cast<std::uint8_t>(deviceId >> 16),
          static_cast<std::uint8_t>(deviceId >> 8), static_cast<std::uint8_t>(deviceId)};
}

// Counts leading non-0xFF bytes as garbage and needs at least two preambles. It then reads the
// delimiter, address, command and byte count, and picks the normal or the extended layout. Too few
// bytes, or a nonzero XOR from delimiter to checksum, gives nullopt.
std::optional<Reply> decodeReply(std::span<const std::uint8_t> b) {
  Reply r;
  std::size_t i = 0;
  while (i < b.size() && b[i] != 0xFF)
    ++i;
  r.garbage = i;
  while (i < b.size() && b[i] == 0xFF)
    ++i, ++r.preambles;
  if (r.preambles < 2 || i >= b.size()) return std::nullopt;
  const std::size_t d = i;
  r.delimiter = b[d];
  // Bit 0x80 of the delimiter selects a 5-byte address, otherwise 1 byte.
  const std::size_t addressLength = (r.delimiter & 0x80) ? 5 : 1;
  std::size_t at = d + 1 + addressLength;
  // Both the command and the byte count must be present.
  if (at + 2 > b.size()) return std::nullopt;
  r.address.assign(b.begin() + static_cast<std::ptrdiff_t>(d + 1),
                   b.begin() + static_cast<std::ptrdiff_t>(at));
  r.command = b[at];
  r.byteCount = b[at + 1];
  at += 2;
  std::size_t end = 0;  // index of the checksum
  std::size_t dataFrom = at + 2;
  // These three values mark the extended form. Its length is two little-endian bytes after the
  // status bytes, and the checksum sits right after that many further bytes.
  if (r.delimiter == 0x86 && r.command == 134 && r.byteCount == 0) {
    if (at + 4 > b.size()) return std::nullopt;
    r.extended = true;
    const std::size_t n = b[at + 2] | (b[at + 3] << 8);
    dataFrom = at + 2;  // the length is the data's first two bytes, as the reader counts them
    end = at + 4 + n;
  } else {
    // The byte count includes both status bytes, so the checksum lies at at + byteCount, and a
    // count of 2 gives empty data.
    if (r.byteCount < 2) return std::nullopt;
    end = at + r.byteCount;
  }
  // The checksum index must lie inside the buffer; any bytes after it are ignored.
  if (end >= b.size()) return std::nullopt;
  if (checksum(b.subspan(d, end - d + 1)) != 0) return std::nullopt;
  r.status1 = b[at];
  r.status2 = b[at + 1];
  r.data.assign(b.begin() + static_cast<std::ptrdiff_t>(dataFrom),
                b.begin() + static_cast<std::ptrdiff_t>(end));
  return r;
}

Bytes joined(const Transmission& t) {
  Bytes out;
  for (const auto& s : t)
    out.insert(out.end(), s.bytes.begin(), s.bytes.end());
  return out;
}

// Reads 4 bytes most significant first and reinterprets their bits; the caller must keep at + 4
// within the span.
float f32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::bit_cast<float>(
      static_cast<std::uint32_t>((b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]));
}

Bytes floatBytes(float value) {
  const auto u = std::bit_cast<std::uint32_t>(value);
  return {static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16),
          static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)};
}

// Low byte first: 34 12 reads as 0x1234.
unsigned u16lsb(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | (b[at + 1] << 8);
}

Bench::Bench(SensorConfig config, std::int64_t startMs) : sensor_(config, startMs), now_(startMs) {}

std::vector<Transmission> Bench::send(const Bytes& bytes) {
  return sensor_.receive(bytes, now_);
}

// Reads the sensor's record on every call, so the long address always follows the current type and
// id; only the first transmission is decoded.
std::optional<Reply> Bench::ask(std::uint8_t command, const Bytes& data) {
  const auto& r = sensor_.record();
  const auto replies = send(longRequest(longAddress(r.deviceType, r.deviceId), command, data));
  if (replies.empty()) return std::nullopt;
  return decodeReply(joined(replies.front()));
}

// EXPECT failures do not stop the test, so a missing reply returns a default Reply with empty data
// and later checks can still run.
Reply Bench::ok(std::uint8_t command, const Bytes& data) {
  const auto reply = ask(command, data);
  EXPECT_TRUE(reply.has_value()) << "no reply to command " << int{command};
  if (!reply) return {};
  EXPECT_EQ(reply->status1, 0) << "response code to command " << int{command};
  return *reply;
}

std::optional<Reply> Bench::askShort(std::uint8_t pollingAddress) {
  const auto replies = send(shortRequest(pollingAddress));
  if (replies.empty()) return std::nullopt;
  return decodeReply(joined(replies.front()));
}

SensorConfig radar() {
  return SensorConfig{};
}

SensorConfig ultrasonic() {
  SensorConfig c;
  c.model = Model::Ultrasonic;
  return c;
}

}  // namespace tv::sim::testing
