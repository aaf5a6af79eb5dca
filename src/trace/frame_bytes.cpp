/*
 * Reads typed fields from a frame's data bytes through At, so a short frame gives zeros instead of
 * reads past the end. It also holds the shared text forms for hex, units, numbers and on/off.
 */
#include "trace/frame_bytes.h"

#include "hart/unit_codes.h"

#include <array>
#include <cstdio>
#include <vector>

#include "hart/encodings.h"
#include "hart/number_format.h"

namespace tv {

std::uint32_t FrameBytes::Unsigned(std::size_t k, int bytes) const {
  std::uint32_t v = 0;
  // Big-endian: bytes 01 02 with bytes = 2 give 0x0102 = 258; with more than 4 bytes, the first
  // ones shift out.
  for (int i = 0; i < bytes; ++i)
    v = (v << 8) | At(k + static_cast<std::size_t>(i));
  return v;
}

std::string FrameBytes::Float(std::size_t k) const {
  const std::array<std::uint8_t, 4> b{At(k), At(k + 1), At(k + 2), At(k + 3)};
  // The marker is checked on the raw bytes before any conversion.
  if (IsNaNMarker(b)) return "no value";
  return Number(BytesToFloat(b));
}

std::string FrameBytes::Packed(std::size_t k, int bytes) const {
  std::vector<std::uint8_t> b;
  for (int i = 0; i < bytes; ++i)
    b.push_back(At(k + static_cast<std::size_t>(i)));
  std::string text = UnpackASCII(b);
  // For an all-blank text, find_last_not_of gives npos, and npos + 1 wraps to 0, so everything is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string FrameBytes::Text(std::size_t k, int bytes) const {
  std::string text;
  for (int i = 0; i < bytes; ++i) {
    const std::uint8_t c = At(k + static_cast<std::size_t>(i));
    if (c == 0) break;
    text += static_cast<char>(c);
  }
  return text;
}

std::string FrameBytes::Date(std::size_t k) const {
  char text[16];
  // The year byte is added to 1900, so 0 to 255 covers 1900 to 2155; month and day are cut to two
  // digits by % 100.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", At(k + 2) + 1900, At(k + 1) % 100,
                At(k) % 100);
  return text;
}

std::string FrameBytes::Hex(std::size_t k) const {
  return k < data_.size() ? SpacedHex(data_.subspan(k)) : std::string();
}

std::string SpacedHex(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (const std::uint8_t b : bytes) {
    if (!text.empty()) text += ' ';
    text += HexText(std::span(&b, 1));
  }
  return text;
}

std::string UnitText(int unitCode) {
  const std::string name = UnitName(unitCode);
  return name.empty() ? HartUnitText(unitCode) : name;
}

std::string Number(double value) {
  return FormatNumber(value, 3);
}

std::string OnOff(bool on) {
  return on ? "on" : "off";
}

}  // namespace tv
