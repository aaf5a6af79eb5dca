#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "comm/network_address.h"

namespace tv {

// A datagram socket to one network server, under the network channel's UDP link: UDP in
// production, the in-process simulator link in tests. Everything is non-blocking and runs on
// the scheduler, except finish().
class DatagramSocket {
 public:
  virtual ~DatagramSocket() = default;

  // Addresses every datagram to the server from a local port of its own; when no socket can be
  // had, onError follows on the scheduler.
  virtual void open(const NetworkAddress& address) = 0;
  // Closes at once; no callback follows.
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // One datagram to the server; never blocks the loop (a datagram that cannot go is lost, as
  // on the network).
  virtual void send(std::span<const std::uint8_t> datagram) = 0;
  // Waits in place up to `waitMs` for the next datagram from the server (the answer to the last
  // one sent), then closes; returns it, empty when none came. For the end of a session.
  virtual std::vector<std::uint8_t> finish(int waitMs) {
    (void)waitMs;
    close();
    return {};
  }

  // A datagram from the server.
  std::function<void(std::span<const std::uint8_t> datagram)> onDatagram;
  // The network said the server cannot be reached (no one listens on its port, say).
  std::function<void(const std::string& reason)> onError;
};

}  // namespace tv
