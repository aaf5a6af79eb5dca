#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "event/scheduler.h"
#include "sim/hart_ip_gateway.h"

namespace tv::sim {

// The gateway on a UDP port: each client (its address and port) is a connection of the
// gateway's, each datagram one message; the gateway's answers go back to the client's address.
class HartIpUdpListener {
 public:
  // The most clients known at once; the one heard from longest ago is forgotten for a new one.
  static constexpr std::size_t kMaxClients = 64;

  // Binds; throws std::system_error when it cannot (the port in use, the address not local).
  HartIpUdpListener(Scheduler& scheduler, HartIpGateway& gateway, const std::string& host,
                    int port);
  ~HartIpUdpListener();
  HartIpUdpListener(const HartIpUdpListener&) = delete;
  HartIpUdpListener& operator=(const HartIpUdpListener&) = delete;

  int port() const { return port_; }

 private:
  using Peer = std::pair<std::uint32_t, std::uint16_t>;  // address and port, network order
  struct Client {
    int connection = 0;
    std::uint64_t heard = 0;
  };
  void onReadable();
  int connectionOf(const Peer& peer);
  void sendTo(const Peer& peer, std::span<const std::uint8_t> bytes);

  HartIpGateway& gateway_;
  int fd_ = -1;
  int port_ = 0;
  std::unique_ptr<FdWatch> watch_;
  std::map<Peer, Client> clients_;
  std::uint64_t heard_ = 0;
};

}  // namespace tv::sim
