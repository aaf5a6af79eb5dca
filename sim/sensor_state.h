#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "sim/device_record.h"
#include "sim/echo_profile.h"
#include "sim/prng.h"
#include "sim/process_values.h"

namespace tv::sim {

// Where the echo-profile capture stands.
struct ProfileState {
  enum class Phase { Idle, Capturing, Ready };
  Phase phase = Phase::Idle;
  std::int64_t readyAtMs = 0;
  bool delivered = false;
  std::uint8_t completed = 0;  // profiles captured since power-up
  EchoProfile profile;
};

inline constexpr std::size_t kAdditionalStatusBytes = 9;
using AdditionalStatus = std::array<std::uint8_t, kAdditionalStatusBytes>;

// The whole state one simulated sensor works on: its record and what moves on its own.
struct SensorState {
  DeviceRecord record;
  LevelMotion motion;
  int profileBusyMs = 2500;
  Prng noise{1};
  ProfileState profile;
  std::optional<std::int64_t> echoLostSinceMs;
  // A fixed reflector the echo profile shows (the false-echo fault), in feet.
  std::optional<double> falseEchoFeet;
  // The additional status as the master last read it (command 48).
  AdditionalStatus reportedStatus{};

  ProcessValues processAt(std::int64_t elapsedMs) const {
    return processValues(record, motion, elapsedMs, echoLostSinceMs);
  }
};

// The additional-status bytes (command 48) right now.
AdditionalStatus additionalStatus(const SensorState& state, std::int64_t elapsedMs);

}  // namespace tv::sim
