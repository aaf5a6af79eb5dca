#pragma once

#include <memory>

#include "comm/datagram_socket.h"
#include "event/scheduler.h"

namespace tv {

// A UDP socket connected to one server on the scheduler's fd watch: datagrams from anyone else
// are not taken, and the network's word that the server's port is closed comes as onError.
class UdpSocket : public DatagramSocket {
 public:
  explicit UdpSocket(Scheduler& scheduler);
  ~UdpSocket() override;
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  void open(const NetworkAddress& address) override;
  void close() override;
  bool isOpen() const override { return fd_ >= 0; }
  void send(std::span<const std::uint8_t> datagram) override;
  std::vector<std::uint8_t> finish(int waitMs) override;

 private:
  void onReadable();
  void fail(const std::string& reason);

  Scheduler& scheduler_;
  // A failure found at once is reported from the loop, like every other outcome.
  std::unique_ptr<Timer> failed_;
  std::string failure_;
  int fd_ = -1;
  std::unique_ptr<FdWatch> watch_;
};

}  // namespace tv
