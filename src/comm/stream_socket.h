#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "comm/network_address.h"

namespace tv {

// A byte stream to a network server, under the network channel: TCP in production, the
// in-process simulator link in tests. Everything is non-blocking and runs on the scheduler.
class StreamSocket {
 public:
  virtual ~StreamSocket() = default;

  // Starts connecting; onConnected or onClosed follows on the scheduler.
  virtual void connect(const NetworkAddress& address) = 0;
  // Closes at once; no callback follows.
  virtual void close() = 0;
  // Ends the connection in order: what is unsent goes out, the sending side closes (FIN), and
  // what the server still sends is read until it closes its side too or `waitMs` have passed;
  // then the socket closes. It waits in place, for the end of a session, and returns what it
  // read.
  virtual std::vector<std::uint8_t> finish(int waitMs) {
    (void)waitMs;
    close();
    return {};
  }
  virtual bool isConnected() const = 0;

  // Queues bytes for sending; never blocks the loop.
  virtual void write(std::span<const std::uint8_t> bytes) = 0;
  // Takes up to out.size() received bytes.
  virtual std::size_t read(std::span<std::uint8_t> out) = 0;

  std::function<void()> onConnected;
  // Raised with the number of bytes ready to read().
  std::function<void(std::size_t count)> onDataAvailable;
  // The connection could not be made, or is gone: the socket has closed itself.
  std::function<void(const std::string& reason)> onClosed;
};

}  // namespace tv
