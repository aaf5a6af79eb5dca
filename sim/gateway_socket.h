#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "comm/stream_socket.h"
#include "event/scheduler.h"
#include "sim/hart_ip_gateway.h"

namespace tv::sim {

// A network socket wired straight to a simulated gateway, for running the master's network
// channel against it in one process: every byte takes `latencyMs` each way, on the scheduler's
// timers, so under ManualScheduler a whole session takes no real time. The test can refuse
// connections, or have the gateway drop them.
class GatewaySocket : public StreamSocket {
 public:
  GatewaySocket(Scheduler& scheduler, HartIpGateway& gateway, int latencyMs = 1);
  ~GatewaySocket() override;

  void connect(const NetworkAddress& address) override;
  void close() override;
  bool isConnected() const override { return connection_ != 0; }
  void write(std::span<const std::uint8_t> bytes) override;
  std::size_t read(std::span<std::uint8_t> out) override;

  // Connects from now on fail as refused (the gateway is off or unreachable).
  bool refusing = false;
  // The addresses connected to, in order.
  std::vector<NetworkAddress> connects;

 private:
  struct Flight {
    std::int64_t atMs;
    enum Kind { Connect, ToGateway, ToClient, Closed } kind;
    std::vector<std::uint8_t> bytes;
  };
  void post(Flight flight);
  void arm();
  void land();

  Scheduler& scheduler_;
  HartIpGateway& gateway_;
  int latencyMs_;
  int connection_ = 0;
  bool connecting_ = false;
  std::deque<Flight> flights_;
  std::unique_ptr<Timer> timer_;
  std::deque<std::uint8_t> received_;
};

}  // namespace tv::sim
