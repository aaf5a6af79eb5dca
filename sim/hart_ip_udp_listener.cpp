/*
 * Serves the gateway over one UDP socket. Each datagram's source address and port is looked up
 * among known clients, a gateway connection is made for an unknown one, and the datagram goes to
 * the gateway as one message. Replies go back through sendto to the peer captured in the link.
 * Each datagram stamps its client with a rising counter, so when the map is full the client heard
 * from longest ago is disconnected to make room.
 */
#include "sim/hart_ip_udp_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "sim/gateway_bind.h"

namespace tv::sim {

namespace {

constexpr std::size_t kLargestDatagram = 65'535;

}  // namespace

HartIpUdpListener::HartIpUdpListener(Scheduler& scheduler, HartIpGateway& gateway,
                                     const std::string& host, int port)
    : gateway_(gateway) {
  const BoundSocket bound = Bind_Gateway_Socket(SOCK_DGRAM, host, port, "bind UDP ");
  fd_ = bound.fd;
  port_ = bound.port;
  watch_ = scheduler.watchFd(fd_, [this] { onReadable(); });
}

HartIpUdpListener::~HartIpUdpListener() {
  watch_.reset();
  // Every known client is disconnected from the gateway.
  for (const auto& [peer, client] : clients_)
    gateway_.disconnected(client.connection);
  if (fd_ >= 0) ::close(fd_);
}

void HartIpUdpListener::onReadable() {
  // Sized for the largest datagram, so none is cut short.
  std::vector<std::uint8_t> datagram(kLargestDatagram);
  for (;;) {
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const ssize_t n = ::recvfrom(fd_, datagram.data(), datagram.size(), 0,
                                 reinterpret_cast<sockaddr*>(&from), &length);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return;  // EAGAIN: all read; anything else is tried at the next wake-up
    const Peer peer{from.sin_addr.s_addr, from.sin_port};
    const int connection = connectionOf(peer);
    gateway_.receiveDatagram(connection, std::span(datagram.data(), static_cast<std::size_t>(n)));
  }
}

int HartIpUdpListener::connectionOf(const Peer& peer) {
  auto it = clients_.find(peer);
  if (it == clients_.end()) {
    if (clients_.size() >= kMaxClients) {
      // With heard values 5, 2 and 9, the client stamped 2 is dropped.
      const auto oldest = std::min_element(clients_.begin(), clients_.end(), [](auto& a, auto& b) {
        return a.second.heard < b.second.heard;
      });
      gateway_.disconnected(oldest->second.connection);
      clients_.erase(oldest);
    }
    Client c;
    // A session the gateway closes forgets the client; its next datagram starts afresh.
    c.connection = gateway_.connect(
        GatewayLink{[this, peer](std::span<const std::uint8_t> b) { sendTo(peer, b); },
                    [this, peer] { clients_.erase(peer); }});
    it = clients_.emplace(peer, c).first;
  }
  it->second.heard = ++heard_;
  return it->second.connection;
}

void HartIpUdpListener::sendTo(const Peer& peer, std::span<const std::uint8_t> bytes) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = peer.first;
  to.sin_port = peer.second;
  (void)::sendto(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL,
                 reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

}  // namespace tv::sim
