#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "event/scheduler.h"
#include "sim/simulated_sensor.h"

namespace tv::sim {

// Splits what arrives on the control pipe into lines. A line longer than kMaxLine is dropped
// whole (up to its newline); a carriage return before the newline is not part of the line.
class ControlLines {
 public:
  static constexpr std::size_t kMaxLine = 80;
  std::vector<std::string> feed(std::span<const std::uint8_t> bytes);

 private:
  std::string line_;
  bool tooLong_ = false;
};

// Carries out one control line on the sensor: "reboot" power-cycles it. Blank lines do
// nothing. Returns what went wrong, or nothing.
std::optional<std::string> runControlCommand(SimulatedSensor& sensor, std::string_view line,
                                             std::int64_t nowMs);

// The control of a running tankvista-sim: a named pipe that anyone may write lines to
// (`echo reboot > ports/COM1.control`). It is made when missing and removed on the way out.
class ControlFifo {
 public:
  using OnLine = std::function<void(const std::string& line)>;
  // Throws std::system_error when the pipe cannot be made or opened, std::runtime_error when
  // something else than a named pipe is in the way.
  ControlFifo(Scheduler& scheduler, std::filesystem::path path, OnLine onLine);
  ~ControlFifo();
  ControlFifo(const ControlFifo&) = delete;
  ControlFifo& operator=(const ControlFifo&) = delete;

 private:
  void onReadable();

  std::filesystem::path path_;
  OnLine onLine_;
  int fd_ = -1;
  ControlLines lines_;
  std::unique_ptr<FdWatch> watch_;
};

}  // namespace tv::sim
