/*
 * Passes every request to each sensor on a shared line and merges what comes back. receive and
 * bursts join the sensors' transmissions in the order the sensors were built. nextBurstMs takes
 * the earliest due time that any sensor reports. atAddress finds a sensor by its polling address.
 */
#include "sim/multidrop.h"

namespace tv::sim {

Multidrop::Multidrop(const std::vector<SensorConfig>& configs, std::int64_t startMs) {
  for (const SensorConfig& c : configs)
    sensors_.push_back(std::make_unique<SimulatedSensor>(c, startMs));
}

std::vector<Transmission> Multidrop::receive(std::span<const std::uint8_t> bytes,
                                             std::int64_t nowMs) {
  std::vector<Transmission> out;
  for (auto& s : sensors_) {
    // Every sensor is given the same bytes, and the result follows construction order, not address
    // order.
    for (Transmission& t : s->receive(bytes, nowMs))
      out.push_back(std::move(t));
  }
  return out;
}

std::vector<Transmission> Multidrop::bursts(std::int64_t nowMs) {
  std::vector<Transmission> out;
  for (auto& s : sensors_) {
    for (Transmission& t : s->bursts(nowMs))
      out.push_back(std::move(t));
  }
  return out;
}

std::optional<std::int64_t> Multidrop::nextBurstMs() const {
  std::optional<std::int64_t> next;
  for (const auto& s : sensors_) {
    const auto due = s->nextBurstMs();
    // Sensors with nothing due are skipped, so the result is empty only when no sensor bursts.
    if (due && (!next || *due < *next)) next = due;
  }
  return next;
}

SimulatedSensor* Multidrop::atAddress(int pollingAddress) {
  for (auto& s : sensors_) {
    // When several sensors share an address, the first one built wins.
    if (s->record().pollingAddress == pollingAddress) return s.get();
  }
  return nullptr;
}

}  // namespace tv::sim
