#pragma once

#include <cstdint>
#include <string>

namespace tv {

// The field-device status byte of a reply (the second status byte) in words, the set bits in
// order from the highest: "Device malfunction, Cold start"; "OK" when none is set.
std::string FieldDeviceStatusText(std::uint8_t status);

}  // namespace tv
