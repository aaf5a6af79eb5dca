#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "comm/network_address.h"
#include "sim/simulated_sensor.h"

namespace tv::sim {

// The command line of tankvista-sim.
struct SimOptions {
  // The first sensor on the line (--model, or the first --sensor).
  SensorConfig sensor;
  // Further sensors on the same line (--sensor), each at its own polling address.
  std::vector<SensorConfig> more;
  // Also serve HART-IP here: "ADDRESS[:PORT]".
  std::optional<std::string> hartIp;
  std::optional<std::string> link;
  // A named pipe whose lines control the running sensor ("reboot").
  std::optional<std::string> control;
  bool baudTiming = false;
  bool requestTiming = false;
  bool verbose = false;
  bool help = false;
  bool version = false;
};

// Where --hart-ip listens: "ADDRESS" (port 5094), "ADDRESS:PORT", or port 0 for a free one.
std::optional<NetworkAddress> hartIpAddress(std::string_view text);

// Every sensor on the line, the first one first.
std::vector<SensorConfig> lineOf(const SimOptions& options);

struct OptionError {
  std::string message;
};

// Reads the arguments after the program name.
std::variant<SimOptions, OptionError> parseSimOptions(std::span<const std::string_view> args);

std::string usageText();

}  // namespace tv::sim
