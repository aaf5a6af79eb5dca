/*
 * Builds the test harness: a sensor config per model, and a TankScenario that connects a simulated
 * sensor to a TankController, either through a simulated serial port or, for the network links,
 * through a simulated HART-IP gateway reached by stream or datagram sockets. The sensor's trace
 * hook logs each request it receives, with its virtual time, into `sent`. Recorder turns every
 * controller event into an entry of `seen`. Tests advance the ManualScheduler and compare both
 * logs, mostly through StartAndLoad and Commands.
 */
#include "tank_scenario.h"

#include "sim/gateway_datagram_socket.h"
#include "sim/gateway_socket.h"
#include "sim/simulated_port.h"

namespace tv::test {

sim::SensorConfig RadarSensor() {
  sim::SensorConfig c;
  c.model = sim::Model::Radar;
  return c;
}

sim::SensorConfig UltrasonicSensor() {
  sim::SensorConfig c;
  c.model = sim::Model::Ultrasonic;
  return c;
}

TankScenario::TankScenario(const sim::SensorConfig& config, TankOptions options, int pollingAddress,
                           Link link)
    : sensor(config, scheduler.nowMs()) {
  // The trace fires when a request reaches the sensor, so `sent` keeps arrival order on every
  // link, gateway included; the frame bytes are ignored.
  sensor.onTrace = [this](const sim::Request& request, const sim::wire::Bytes*) {
    sent.push_back({scheduler.nowMs(), request.command});
  };
  TDevice_Record device;
  device.TankID = 1;
  // These serial settings are the default; the network branch below overwrites CommType. The port
  // factory is passed on every link.
  device.CommType = ctSerial_1200Baud;
  device.CommNumber = 1;
  device.PollingAddress = pollingAddress;
  PortFactory ports = [this](int, Scheduler& s) {
    return std::make_unique<sim::SimulatedPort>(s, sensor);
  };
  // The gateway is created before the controller so that the socket factories, which dereference
  // it through `this`, find it whenever the controller opens a socket.
  if (link != Link::Serial) {
    device.CommType = ctNetwork;
    device.IP_Address = "127.0.0.2";
    device.Protocol = link == Link::NetworkUdp ? kHartIpUdp : kHartIpTcp;
    gateway = std::make_unique<sim::HartIpGateway>(scheduler, sensor);
    // `options` was taken by value, so these factories change only this scenario's copy.
    options.sockets = [this](Scheduler& s) {
      return std::make_unique<sim::GatewaySocket>(s, *gateway);
    };
    options.datagrams = [this](Scheduler& s) {
      return std::make_unique<sim::GatewayDatagramSocket>(s, *gateway);
    };
  }
  // The controller is built last, once the scheduler, queue, sensor and `seen` that its callbacks
  // reach all exist.
  tank = std::make_unique<TankController>(device, 1, scheduler, queue, ports, std::move(options),
                                          Recorder());
}

TankEvents TankScenario::Recorder() {
  TankEvents e;
  e.onLoadingProgress = [this](int p) { seen.progress.push_back(p); };
  e.onLoadingCaption = [this](const std::string& c) { seen.captions.push_back(c); };
  e.onLoadingVisible = [this](bool v) { seen.loadingVisible.push_back(v); };
  e.onLastStatus = [this](const std::string& s) { seen.lastStatus.push_back(s); };
  e.onSensorType = [this](const std::string& s) { seen.sensorType.push_back(s); };
  e.onOperation = [this](const std::string& s) { seen.operations.push_back(s); };
  e.onNewerVersionRequired = [this](const std::string& s) { seen.messages.push_back(s); };
  e.onStatusPanel = [this](int n, const std::string& s) {
    seen.statusPanels.push_back(std::to_string(n) + ":" + s);
  };
  e.onEditModeRequest = [this](bool c) { seen.editRequests.push_back(c); };
  e.OnTankEdit = [this](bool c, int) { seen.tankEdits.push_back(c); };
  e.OnTerminateConnection = [this] { ++seen.terminations; };
  e.onUncalibrated = [this] { ++seen.uncalibrated; };
  e.onIdentity = [this] { ++seen.identities; };
  e.onSensorReplaced = [this](const std::string& s) { seen.replaced.push_back(s); };
  e.onReadingsAge = [this](std::int64_t ms) { seen.readingAges.push_back(ms); };
  e.onPVDistance = [this] { ++seen.pvReadings; };
  e.onPVCurrent = [this] { ++seen.currentReadings; };
  // The send lamp's virtual time in ms; the startup tests check the 1000 ms tick spacing, and the
  // 100 ms settling pause, against these.
  e.onSendLamp = [this] { seen.sendTimes.push_back(scheduler.nowMs()); };
  // Pairs the time with the queue's last command, so each reply entry names the request it
  // answered.
  e.onReplyShown = [this] { seen.replies.push_back({scheduler.nowMs(), queue.Get_LastCommand()}); };
  return e;
}

// Ticks 1000 ms at a time for at most 30 virtual seconds, stopping once direct edit is allowed,
// which happens when loading ends. It returns without failing if that never happens, so callers
// must assert the state themselves.
void TankScenario::StartAndLoad() {
  tank->Start_Communication();
  for (int s = 0; s < 30 && !tank->Get_Allow_Direct_Edit(); ++s)
    scheduler.advance(1000);
}

// Only the command numbers, without times, so they can be compared with expected lists.
std::vector<int> TankScenario::Commands() const {
  std::vector<int> c;
  for (const auto& s : sent)
    c.push_back(s.command);
  return c;
}

}  // namespace tv::test
