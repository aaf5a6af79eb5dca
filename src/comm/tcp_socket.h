#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "comm/stream_socket.h"
#include "event/scheduler.h"

namespace tv {

// A TCP client socket on the scheduler's fd watch: non-blocking connect, reads and writes,
// Nagle off (a HART-IP message is small and waited for).
class TcpSocket : public StreamSocket {
 public:
  explicit TcpSocket(Scheduler& scheduler);
  ~TcpSocket() override;
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  void connect(const NetworkAddress& address) override;
  void close() override;
  std::vector<std::uint8_t> finish(int waitMs) override;
  bool isConnected() const override { return connected_; }
  void write(std::span<const std::uint8_t> bytes) override;
  std::size_t read(std::span<std::uint8_t> out) override;

 private:
  void onReadable();
  void onWritable();
  void connectDone(int error);
  void flush();
  // Closes and tells the owner why.
  void fail(const std::string& reason);

  Scheduler& scheduler_;
  // A connect refused at once is reported from the loop, like every other outcome.
  std::unique_ptr<Timer> refused_;
  std::string refusal_;
  int fd_ = -1;
  bool connecting_ = false;
  bool connected_ = false;
  std::unique_ptr<FdWatch> watch_;
  std::vector<std::uint8_t> received_;
  std::vector<std::uint8_t> unsent_;
};

}  // namespace tv
