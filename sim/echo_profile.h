#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/device_record.h"
#include "sim/prng.h"
#include "sim/wire.h"

namespace tv::sim {

// One captured echo profile: signal strength per sample (1..n), and the sample of the echo.
struct EchoProfile {
  std::vector<std::uint8_t> samples;
  int echoSample = 1;
  // Samples at or below the noise floor are reported as this value.
  std::uint8_t floor = 0;
};

// Sample (1-based) of the profile at which a target at this distance shows.
int echoSampleFor(const DeviceRecord& record, double distanceInches, int samples);

// A believable curve: the transmit burst ringing down, a weak clutter tail, a strong echo at
// the target, its faint double-bounce, and noise from `noise`. A fixed reflector at
// `falseEchoInches` adds a return somewhat weaker than the surface's; the echo the sensor
// reports stays the surface's.
EchoProfile captureProfile(const DeviceRecord& record, double distanceInches, Prng& noise,
                           std::optional<double> falseEchoInches = std::nullopt);

// The transfer's data bytes: 16-bit length L (least significant byte first), the floor value,
// the run-length coded samples (1 count bytes: literal run, 2 count: run of the floor value),
// and the echo sample (16 bits, least significant byte first). L counts every byte after
// itself.
wire::Bytes encodeProfile(const EchoProfile& profile);

}  // namespace tv::sim
