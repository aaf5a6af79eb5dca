#pragma once

// Test-side HART frames, built independently of the master's codec so the two check each other.

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace tv::test {

using Bytes = std::vector<std::uint8_t>;

inline std::uint8_t Xor(const Bytes& b, std::size_t from = 0) {
  std::uint8_t x = 0;
  for (std::size_t i = from; i < b.size(); ++i)
    x ^= b[i];
  return x;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts)
    out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline Bytes F32(float x) {
  const auto u = std::bit_cast<std::uint32_t>(x);
  return {static_cast<std::uint8_t>(u >> 24), static_cast<std::uint8_t>(u >> 16),
          static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)};
}

inline const Bytes kNaN{0x7F, 0xA0, 0x00, 0x00};

// A long-frame address as the master sends it: primary-master bit set, burst bit clear.
struct Address {
  std::uint16_t deviceType = 0xE1B6;
  std::array<std::uint8_t, 3> id{0x12, 0x34, 0x56};
  Bytes bytes(std::uint8_t masterBit = 0x80) const {
    return {static_cast<std::uint8_t>(masterBit | ((deviceType >> 8) & 0x3F)),
            static_cast<std::uint8_t>(deviceType & 0xFF), id[0], id[1], id[2]};
  }
};

// A long reply: preambles, 0x86, address, command, byte count, two status bytes, data, checksum.
inline Bytes LongReply(const Address& a, std::uint8_t command, const Bytes& data,
                       std::uint8_t status1 = 0, std::uint8_t status2 = 0, int preambles = 5) {
  Bytes frame = Cat({{0x86},
                     a.bytes(),
                     {command, static_cast<std::uint8_t>(data.size() + 2)},
                     {status1, status2},
                     data});
  frame.push_back(Xor(frame));
  return Cat({Bytes(static_cast<std::size_t>(preambles), 0xFF), frame});
}

// The extended profile reply: command 134, byte count 0, a 16-bit length after the status bytes.
inline Bytes ExtendedReply(const Address& a, const Bytes& data, std::uint8_t status1 = 0,
                           std::uint8_t status2 = 0) {
  const auto n = data.size();
  Bytes frame = Cat({{0x86},
                     a.bytes(),
                     {134, 0, status1, status2},
                     {static_cast<std::uint8_t>(n & 0xFF), static_cast<std::uint8_t>(n >> 8)},
                     data});
  frame.push_back(Xor(frame));
  return Cat({Bytes(5, 0xFF), frame});
}

// A burst frame (BACK, delimiter 0x81) as a device in burst mode sends it unasked: the burst bit
// set in its first address byte, with the master bit of the master it hands the line to.
inline Bytes BurstFrame(const Address& a, std::uint8_t command, const Bytes& data,
                        std::uint8_t status2 = 0, std::uint8_t masterBit = 0x80) {
  Bytes address = a.bytes(masterBit);
  address[0] |= 0x40;
  Bytes frame = Cat(
      {{0x81}, address, {command, static_cast<std::uint8_t>(data.size() + 2)}, {0, status2}, data});
  frame.push_back(Xor(frame));
  return Cat({Bytes(5, 0xFF), frame});
}

struct Identity {
  std::uint16_t manufacturer = 0x605A;
  std::uint16_t deviceType = 0xE1B6;
  std::array<std::uint8_t, 3> id{0x12, 0x34, 0x56};
  std::uint8_t pollingAddress = 0;
  std::uint8_t preambles = 5;
  std::uint8_t universalRevision = 7;
  std::uint8_t deviceRevision = 0;
  std::uint8_t softwareRevision = 2;
  std::uint8_t hardwareRevision = 2;
  Address address() const { return Address{deviceType, id}; }
};

// The short reply to command 0 in the HART 7 layout (22 data bytes).
inline Bytes IdentityReply(const Identity& i, std::uint8_t delimiter = 0x06,
                           std::uint8_t command = 0) {
  const Bytes data{254,
                   static_cast<std::uint8_t>(i.deviceType >> 8),
                   static_cast<std::uint8_t>(i.deviceType & 0xFF),
                   i.preambles,
                   i.universalRevision,
                   i.deviceRevision,
                   i.softwareRevision,
                   static_cast<std::uint8_t>((i.hardwareRevision << 3) | 1),
                   0,
                   i.id[0],
                   i.id[1],
                   i.id[2],
                   5,
                   1,
                   0,
                   0,
                   0,
                   static_cast<std::uint8_t>(i.manufacturer >> 8),
                   static_cast<std::uint8_t>(i.manufacturer & 0xFF),
                   0,
                   0,
                   0};
  Bytes frame = Cat({{delimiter, static_cast<std::uint8_t>(0x80 | i.pollingAddress), command,
                      static_cast<std::uint8_t>(data.size() + 2), 0, 0},
                     data});
  frame.push_back(Xor(frame));
  return Cat({Bytes(5, 0xFF), frame});
}

// The same reply from a device in burst mode: bit 6 of its first address byte set (and the
// checksum changed to match).
inline Bytes InBurstMode(Bytes reply) {
  std::size_t d = 0;
  while (d < reply.size() && reply[d] == 0xFF)
    ++d;
  if (d + 1 >= reply.size() || (reply[d + 1] & 0x40) != 0) return reply;
  reply[d + 1] |= 0x40;
  reply.back() ^= 0x40;
  return reply;
}

}  // namespace tv::test
