#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The simulated sensor's own byte encodings, written for the device side of the link.
namespace tv::sim::wire {

using Bytes = std::vector<std::uint8_t>;

// IEEE single, most significant byte first.
void putFloat(Bytes& out, float value);
float getFloat(std::span<const std::uint8_t> in, std::size_t at);
// The HART "no value" float: 7F A0 00 00.
void putNoValue(Bytes& out);
bool isNoValue(std::span<const std::uint8_t> in, std::size_t at);

void putU16Lsb(Bytes& out, std::uint16_t value);
std::uint16_t getU16Lsb(std::span<const std::uint8_t> in, std::size_t at);
void putU16Msb(Bytes& out, std::uint16_t value);
void putU24Msb(Bytes& out, std::uint32_t value);
std::uint32_t getU24Msb(std::span<const std::uint8_t> in, std::size_t at);

// Packed ASCII: `chars` characters (a multiple of 4) in chars * 3 / 4 bytes; the text is
// upper-cased, padded with spaces and cut to length.
Bytes packAscii(std::string_view text, std::size_t chars);
std::string unpackAscii(std::span<const std::uint8_t> packed);

// A calendar date as sent: day, month, year - 1900.
struct Date {
  std::uint8_t day = 1;
  std::uint8_t month = 1;
  std::uint8_t yearSince1900 = 0;
  bool operator==(const Date&) const = default;
};
bool isValidDate(const Date& date);

}  // namespace tv::sim::wire
