#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "sim/simulated_sensor.h"

namespace tv::sim {

// The command line of tankvista-sim.
struct SimOptions {
  SensorConfig sensor;
  std::optional<std::string> link;
  // A named pipe whose lines control the running sensor ("reboot").
  std::optional<std::string> control;
  bool baudTiming = false;
  bool requestTiming = false;
  bool verbose = false;
  bool help = false;
  bool version = false;
};

struct OptionError {
  std::string message;
};

// Reads the arguments after the program name.
std::variant<SimOptions, OptionError> parseSimOptions(std::span<const std::string_view> args);

std::string usageText();

}  // namespace tv::sim
