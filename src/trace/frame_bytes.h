#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tv {

// Data bytes of a frame read the way the catalogue lays them out; a byte beyond the data reads 0.
class FrameBytes {
 public:
  explicit FrameBytes(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t size() const { return data_.size(); }
  std::uint8_t At(std::size_t k) const { return k < data_.size() ? data_[k] : 0; }
  // 16 bits, least significant byte first.
  int WordLSB(std::size_t k) const { return At(k) + 256 * At(k + 1); }
  // Most significant byte first.
  std::uint32_t Unsigned(std::size_t k, int bytes) const;
  // An IEEE single as "12.345", or "no value" for the not-a-number marker.
  std::string Float(std::size_t k) const;
  // Packed ASCII of `bytes` bytes, trailing blanks dropped.
  std::string Packed(std::size_t k, int bytes) const;
  // 8-bit characters up to the first zero byte.
  std::string Text(std::size_t k, int bytes) const;
  // Day, month, year - 1900 as YYYY-MM-DD.
  std::string Date(std::size_t k) const;
  // The bytes from k on, in hexadecimal.
  std::string Hex(std::size_t k) const;

 private:
  std::span<const std::uint8_t> data_;
};

// Bytes in hexadecimal, a blank between two: "FF 82 A1".
std::string SpacedHex(std::span<const std::uint8_t> bytes);
// "Feet", "Meters", "Inches", "Centimeters", another code by the HART unit table ("m3/h (19)"),
// or "unit N" for a code without a name.
std::string UnitText(int unitCode);
// A number as the program shows numbers: at most three decimals, "." always.
std::string Number(double value);
// "on" or "off".
std::string OnOff(bool on);

}  // namespace tv
