#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "sim/responder.h"
#include "sim/simulated_sensor.h"

namespace tv::sim {

// Several sensors on one pair of wires: every one hears every request and answers only its own
// polling address (command 0) or long address, as a multidrop line does.
class Multidrop : public Responder {
 public:
  // The sensors, each with its own configuration (its address among them), all powered up at
  // startMs.
  Multidrop(const std::vector<SensorConfig>& configs, std::int64_t startMs);

  std::vector<Transmission> receive(std::span<const std::uint8_t> bytes,
                                    std::int64_t nowMs) override;
  std::vector<Transmission> bursts(std::int64_t nowMs) override;
  std::optional<std::int64_t> nextBurstMs() const override;

  std::size_t size() const { return sensors_.size(); }
  SimulatedSensor& sensor(std::size_t i) { return *sensors_.at(i); }
  // The sensor at a polling address, or nullptr.
  SimulatedSensor* atAddress(int pollingAddress);

 private:
  std::vector<std::unique_ptr<SimulatedSensor>> sensors_;
};

}  // namespace tv::sim
