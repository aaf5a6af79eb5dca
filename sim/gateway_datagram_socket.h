#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "comm/datagram_socket.h"
#include "event/scheduler.h"
#include "sim/hart_ip_gateway.h"

namespace tv::sim {

// A datagram socket wired straight to a simulated gateway, for running the master's UDP link
// against it in one process: every datagram takes `latencyMs` each way on the scheduler's
// timers. The test can have datagrams lost on the way, in either direction.
class GatewayDatagramSocket : public DatagramSocket {
 public:
  GatewayDatagramSocket(Scheduler& scheduler, HartIpGateway& gateway, int latencyMs = 1);
  ~GatewayDatagramSocket() override;

  void open(const NetworkAddress& address) override;
  void close() override;
  bool isOpen() const override { return connection_ != 0; }
  void send(std::span<const std::uint8_t> datagram) override;

  // So many of the next datagrams to the gateway, or back from it, are lost.
  int loseToGateway = 0;
  int loseToClient = 0;
  // Every datagram sent, in order.
  std::vector<std::vector<std::uint8_t>> sent;

 private:
  struct Flight {
    std::int64_t atMs;
    bool toGateway;
    std::vector<std::uint8_t> bytes;
  };
  void connectToGateway();
  void post(Flight flight);
  void land();

  Scheduler& scheduler_;
  HartIpGateway& gateway_;
  int latencyMs_;
  int connection_ = 0;
  std::deque<Flight> flights_;
  std::unique_ptr<Timer> timer_;
};

}  // namespace tv::sim
