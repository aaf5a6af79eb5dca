#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "sim/commands.h"
#include "sim/device_record.h"
#include "sim/faults.h"
#include "sim/frame.h"
#include "sim/prng.h"
#include "sim/process_values.h"
#include "sim/responder.h"
#include "sim/sensor_state.h"

namespace tv::sim {

struct SensorConfig {
  Model model = Model::Radar;
  SensorIdentityOptions identity;
  LevelMotion motion;
  // How long a reset or power cycle keeps the sensor silent.
  int rebootMs = 3000;
  // How long the sensor takes to capture an echo profile.
  int profileBusyMs = 2500;
  std::uint64_t seed = 1;
  Faults faults;
};

// One simulated radar or ultrasonic sensor: takes the bytes the master sends and answers as
// the maker's sensors do. It keeps no clock: every call says what time it is (ms, on the
// caller's scheduler), so runs under virtual time are exact.
class SimulatedSensor : public Responder {
 public:
  SimulatedSensor(const SensorConfig& config, std::int64_t startMs);

  // Bytes from the line; the replies to any requests they complete.
  std::vector<Transmission> receive(std::span<const std::uint8_t> bytes,
                                    std::int64_t nowMs) override;
  std::vector<Transmission> bursts(std::int64_t nowMs) override;
  std::optional<std::int64_t> nextBurstMs() const override;

  // Resets the sensor now (a device reset or a power cycle): it stops answering for a while,
  // then starts afresh with what its memory holds.
  void reboot(std::int64_t nowMs);
  bool rebooting(std::int64_t nowMs) const { return nowMs < silentUntilMs_; }
  void loseEcho(std::int64_t nowMs);
  void regainEcho();

  DeviceRecord& record() { return state_.record; }
  const DeviceRecord& record() const { return state_.record; }
  SensorState& state() { return state_; }
  Faults& faults() { return faults_; }
  ProcessValues processAt(std::int64_t nowMs) const { return state_.processAt(nowMs - startMs_); }
  std::int64_t startMs() const { return startMs_; }

  // Every request for this sensor, with its reply (nullptr when none went out).
  std::function<void(const Request& request, const wire::Bytes* reply)> onTrace;

 private:
  std::optional<Transmission> handle(const Request& request, std::int64_t nowMs);
  bool addressedToMe(const Request& request) const;
  CommandReply run(const Request& request, std::int64_t elapsedMs);
  wire::Bytes frame(const Request& request, const CommandReply& reply, std::int64_t elapsedMs);
  wire::Bytes burstMessage(std::int64_t elapsedMs);
  ReplyStatus status(std::int64_t elapsedMs) const;
  Transmission deliver(wire::Bytes bytes);
  wire::Bytes lineNoise(int n);
  void addStray(Transmission& t);
  void applyTimedFaults(std::int64_t nowMs);
  void trace(const Request& request, const wire::Bytes* reply);

  std::int64_t startMs_;
  int rebootMs_;
  SensorState state_;
  Faults faults_;
  RequestParser parser_;
  Prng lineNoise_;
  std::int64_t silentUntilMs_ = 0;
  std::int64_t nextBurstMs_;
  // Burst messages name the primary and the secondary master in turn.
  bool burstToPrimary_ = true;
};

}  // namespace tv::sim
