#pragma once

// A tank's controller polling a simulated sensor through the serial channel, under virtual time,
// with everything it tells its view recorded.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "event/manual_scheduler.h"
#include "queue/command_queue.h"
#include "sim/hart_ip_gateway.h"
#include "sim/simulated_sensor.h"
#include "tank/tank_controller.h"

namespace tv::test {

inline TDateTime FixedNow() {
  return EncodeDateTime(2026, 12, 13, 10, 30, 0);
}

sim::SensorConfig RadarSensor();
sim::SensorConfig UltrasonicSensor();

struct SentCommand {
  std::int64_t ms;
  int command;
};

// What the view was told, in order.
struct ViewLog {
  std::vector<int> progress;
  std::vector<std::string> captions;
  std::vector<bool> loadingVisible;
  std::vector<std::string> lastStatus;
  std::vector<std::string> sensorType;
  std::vector<std::string> operations;
  std::vector<std::string> messages;
  std::vector<std::string> statusPanels;  // "n:text"
  std::vector<bool> editRequests;
  std::vector<bool> tankEdits;
  std::vector<std::int64_t> sendTimes;
  std::vector<std::string> replaced;
  std::vector<std::int64_t> readingAges;
  // When each reply had been shown, and the queue command it answered.
  std::vector<SentCommand> replies;
  int terminations = 0;
  int uncalibrated = 0;
  int identities = 0;
  int pvReadings = 0;
  int currentReadings = 0;
};

// How the tank reaches the sensor: a HART modem on a serial port, or HART-IP (over TCP, or
// UDP) through a simulated gateway with the sensor behind it.
enum class Link { Serial, Network, NetworkUdp };

class TankScenario {
 public:
  explicit TankScenario(const sim::SensorConfig& config, TankOptions options = {},
                        int pollingAddress = 0, Link link = Link::Serial);

  // Runs the sensor's start-up until the tank polls the steady 1/2 cycle.
  void StartAndLoad();
  std::vector<int> Commands() const;
  // Virtual time in 1 ms steps until `done` holds; false when it did not within maxMs.
  template <typename Done>
  bool RunUntil(Done done, std::int64_t maxMs) {
    for (std::int64_t t = 0; t < maxMs && !done(); ++t)
      scheduler.advance(1);
    return done();
  }
  // The session by its model class, or nullptr.
  template <typename Model>
  Model* SessionAs() const {
    return dynamic_cast<Model*>(&tank->Get_HART());
  }

  ManualScheduler scheduler;
  TCommandQueue queue{&FixedNow};
  sim::SimulatedSensor sensor;
  // Link::Network: the gateway in front of the sensor.
  std::unique_ptr<sim::HartIpGateway> gateway;
  std::vector<SentCommand> sent;
  ViewLog seen;
  std::unique_ptr<TankController> tank;

 private:
  TankEvents Recorder();
};

}  // namespace tv::test
