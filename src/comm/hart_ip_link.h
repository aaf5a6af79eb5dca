#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "comm/datagram_socket.h"
#include "comm/hart_ip_header.h"
#include "comm/network_address.h"
#include "comm/stream_socket.h"
#include "event/scheduler.h"

namespace tv {

// How HART-IP messages travel between the network channel and one server: a TCP connection
// (one byte stream cut into messages) or UDP datagrams (a message each). Callbacks come from the
// scheduler's loop.
class HartIpLink {
 public:
  virtual ~HartIpLink() = default;

  // Starts connecting; onConnected or onClosed follows.
  virtual void connect(const NetworkAddress& address) = 0;
  // Closes at once; no callback follows.
  virtual void close() = 0;
  virtual void send(std::span<const std::uint8_t> message) = 0;
  // Ends the link in order once the last message sent has gone, reading what the server still
  // sends for up to `waitMs`: the messages it held. Waits in place; for the end of a session.
  virtual std::vector<hartip::Message> finish(int waitMs) = 0;
  // Whether a message sent can be lost on the way (UDP): the channel then sends it again.
  virtual bool lossy() const = 0;
  // "TCP" or "UDP".
  virtual std::string name() const = 0;

  std::function<void()> onConnected;
  std::function<void(const hartip::Message& message)> onMessage;
  // The connection could not be made, or is gone, or its framing is lost: the link has closed.
  std::function<void(const std::string& reason)> onClosed;
  // Bytes that were no message and were dropped (a datagram of the wrong size, say).
  std::function<void(const std::string& why)> onDropped;
};

// HART-IP over a TCP byte stream.
class HartIpTcpLink : public HartIpLink {
 public:
  explicit HartIpTcpLink(std::unique_ptr<StreamSocket> socket);
  ~HartIpTcpLink() override;

  void connect(const NetworkAddress& address) override;
  void close() override;
  void send(std::span<const std::uint8_t> message) override;
  std::vector<hartip::Message> finish(int waitMs) override;
  bool lossy() const override { return false; }
  std::string name() const override { return "TCP"; }

 private:
  void onData();

  std::unique_ptr<StreamSocket> socket_;
  hartip::MessageStream stream_;
  bool open_ = false;
};

// HART-IP in UDP datagrams.
class HartIpUdpLink : public HartIpLink {
 public:
  HartIpUdpLink(Scheduler& scheduler, std::unique_ptr<DatagramSocket> socket);
  ~HartIpUdpLink() override;

  void connect(const NetworkAddress& address) override;
  void close() override;
  void send(std::span<const std::uint8_t> message) override;
  std::vector<hartip::Message> finish(int waitMs) override;
  bool lossy() const override { return true; }
  std::string name() const override { return "UDP"; }

 private:
  void onDatagram(std::span<const std::uint8_t> datagram);

  std::unique_ptr<DatagramSocket> socket_;
  // There is no connection to wait for: "connected" is said from the loop, as over TCP.
  std::unique_ptr<Timer> connected_;
};

}  // namespace tv
