/*
 * Turns the field-device status byte into a comma-separated list of names for its set bits,
 * highest bit first, using a fixed table of eight labels.
 */
#include "hart/field_device_status.h"

#include <array>

namespace tv {
namespace {

// The bits of the HART field-device status, from bit 7 down.
constexpr std::array<const char*, 8> kBits{
    "Device malfunction",
    "Configuration changed",
    "Cold start",
    "More status available",
    "Loop current fixed",
    "Loop current saturated",
    "Non-primary variable out of limits",
    "Primary variable out of limits",
};

}  // namespace

std::string FieldDeviceStatusText(std::uint8_t status) {
  std::string text;
  for (std::size_t i = 0; i < kBits.size(); ++i) {
    // 0x80 >> i pairs table entry i with bit 7 - i. For example, 0x81 gives "Device malfunction,
    // Primary variable out of limits".
    if ((status & (0x80 >> i)) == 0) continue;
    if (!text.empty()) text += ", ";
    text += kBits[i];
  }
  return text.empty() ? "OK" : text;
}

}  // namespace tv
