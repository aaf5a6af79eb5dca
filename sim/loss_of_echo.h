#pragma once

#include <cstdint>

#include "sim/device_record.h"

namespace tv::sim {

// The loss-of-echo delay as a sensor reports it (commands 125, 128, 129): the radar counts 80 a
// minute (80, 160, 240), the ultrasonic plain minutes.
std::uint8_t loeTimeCode(const DeviceRecord& record, std::uint8_t minutes);

}  // namespace tv::sim
