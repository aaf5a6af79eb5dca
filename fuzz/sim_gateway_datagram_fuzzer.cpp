// Arbitrary bytes as the datagrams a client sends to the simulator's gateway over UDP, each
// datagram's size chosen by the input: the gateway copes with whatever comes (broken headers,
// sessions never opened, PDUs with garbage frames), and everything it sends back is one whole
// HART-IP message a datagram.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "comm/hart_ip_header.h"
#include "event/manual_scheduler.h"
#include "sim/hart_ip_gateway.h"
#include "sim/simulated_sensor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tv::ManualScheduler scheduler;
  tv::sim::SensorConfig config;
  config.model = size > 0 && (data[0] & 0x80) ? tv::sim::Model::Generic : tv::sim::Model::Radar;
  config.identity.burst = size > 0 && (data[0] & 0x40) != 0;
  tv::sim::SimulatedSensor sensor(config, 0);
  tv::sim::HartIpGateway gateway(scheduler, sensor);
  bool open = true;
  const int connection =
      gateway.connect(tv::sim::GatewayLink{[](std::span<const std::uint8_t> bytes) {
                                             std::string error;
                                             if (!tv::hartip::decodeDatagram(bytes, error))
                                               std::abort();
                                           },
                                           [&open] { open = false; }});

  for (std::size_t at = 1; at < size && open;) {
    const std::size_t want = data[at] % 64;
    const int passMs = data[at] % 5 * 200;
    ++at;
    const std::size_t take = std::min(want, size - at);
    gateway.receiveDatagram(connection, std::span(data + at, take));
    scheduler.advance(passMs);
    at += take;
  }
  if (open) gateway.disconnected(connection);
  return 0;
}
