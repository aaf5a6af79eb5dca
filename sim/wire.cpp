/*
 * Encodes and decodes the fields of the simulated sensor's messages: big-endian IEEE floats and
 * integers, a little-endian 16-bit pair, the "no value" marker, packed six-bit ASCII and calendar
 * dates. Every function is stateless. Readers take a span and an offset and index without bounds
 * checks, so callers must make sure enough bytes remain.
 */
#include "sim/wire.h"

#include <bit>
#include <cctype>

namespace tv::sim::wire {

void putFloat(Bytes& out, float value) {
  // bit_cast keeps the exact bit pattern, so NaN and infinities round-trip; 1.0f goes out as 3F 80
  // 00 00.
  const auto bits = std::bit_cast<std::uint32_t>(value);
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

float getFloat(std::span<const std::uint8_t> in, std::size_t at) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < 4; ++i)
    bits = (bits << 8) | in[at + i];
  return std::bit_cast<float>(bits);
}

void putNoValue(Bytes& out) {
  out.insert(out.end(), {0x7F, 0xA0, 0x00, 0x00});
}

bool isNoValue(std::span<const std::uint8_t> in, std::size_t at) {
  return in[at] == 0x7F && in[at + 1] == 0xA0 && in[at + 2] == 0 && in[at + 3] == 0;
}

void putU16Lsb(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

std::uint16_t getU16Lsb(std::span<const std::uint8_t> in, std::size_t at) {
  // Low byte first: bytes 34 12 read as 0x1234.
  return static_cast<std::uint16_t>(in[at] | (in[at + 1] << 8));
}

void putU16Msb(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

void putU24Msb(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>((value >> 16) & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

std::uint32_t getU24Msb(std::span<const std::uint8_t> in, std::size_t at) {
  return (std::uint32_t{in[at]} << 16) | (std::uint32_t{in[at + 1]} << 8) | in[at + 2];
}

Bytes packAscii(std::string_view text, std::size_t chars) {
  Bytes out;
  out.reserve(chars * 3 / 4);
  // Each group of four characters becomes 24 bits, six bits each; a chars value that is not a
  // multiple of four still emits a full last group. "AB" with chars 4 packs A, B and two spaces.
  for (std::size_t group = 0; group < chars; group += 4) {
    std::uint32_t bits = 0;
    for (std::size_t i = group; i < group + 4; ++i) {
      const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
      // Upper-casing before keeping the low six bits makes 'a' and 'A' both 1, while a space is
      // 32.
      bits = (bits << 6) | (static_cast<unsigned>(std::toupper(c)) & 0x3F);
    }
    out.push_back(static_cast<std::uint8_t>(bits >> 16));
    out.push_back(static_cast<std::uint8_t>((bits >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
  }
  return out;
}

std::string unpackAscii(std::span<const std::uint8_t> packed) {
  std::string text;
  // Trailing bytes that do not fill a group of three are ignored.
  for (std::size_t group = 0; group + 3 <= packed.size(); group += 3) {
    const std::uint32_t bits = (std::uint32_t{packed[group]} << 16) |
                               (std::uint32_t{packed[group + 1]} << 8) | packed[group + 2];
    for (int shift = 18; shift >= 0; shift -= 6) {
      const auto v = static_cast<char>((bits >> shift) & 0x3F);
      // Six-bit values 0 to 31 map back to '@' through '_' by adding 64; 32 to 63 are already
      // space through '?'.
      text.push_back(v < 32 ? static_cast<char>(v + 64) : v);
    }
  }
  return text;
}

bool isValidDate(const Date& date) {
  if (date.month < 1 || date.month > 12 || date.day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int year = 1900 + date.yearSince1900;
  // Gregorian leap rule: 2000 (100 since 1900) is leap and 1900 (0) is not, so 29 February 1900 is
  // refused.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int days = kDays[date.month - 1] + (date.month == 2 && leap ? 1 : 0);
  return date.day <= days;
}

}  // namespace tv::sim::wire
