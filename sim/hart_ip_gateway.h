#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "event/scheduler.h"
#include "sim/hart_ip_wire.h"
#include "sim/reply_pacer.h"
#include "sim/responder.h"

namespace tv::sim {

struct GatewayConfig {
  // The inactivity close times the gateway grants; a request outside is set to the nearest,
  // with warning 8.
  std::uint32_t minInactivityMs = 1'000;
  std::uint32_t maxInactivityMs = 600'000;
  // Sessions open at once; one more is refused with status 15.
  int maxSessions = 3;
  // How long the gateway listens on its line before it answers that no device replied.
  int deviceTimeoutMs = 300;
  // The loop behind the gateway: a request and its reply take their bytes' time at this baud
  // (0: none) and the sensor's turnaround.
  LineTiming line{0, 0};
};

// The connection one session runs on: what the gateway writes, and its closing the connection.
struct GatewayLink {
  std::function<void(std::span<const std::uint8_t> bytes)> send;
  std::function<void()> close;
};

// A HART-IP server in front of a line of simulated sensors, as a gateway or multiplexer is: it
// opens sessions (primary or secondary master, an inactivity close time within its limits),
// answers keep-alive, passes every token-passing PDU to its line and sends back the reply
// frame, answers with an error when no device on the line replies, and closes a session that
// stays idle past its inactivity time. It knows no sockets: the TCP and UDP listeners, or a
// test's in-process link, hand it connections (over UDP, a client's address and port).
class HartIpGateway {
 public:
  HartIpGateway(Scheduler& scheduler, Responder& line, GatewayConfig config = {});
  ~HartIpGateway();
  HartIpGateway(const HartIpGateway&) = delete;
  HartIpGateway& operator=(const HartIpGateway&) = delete;

  // A client connected; returns the connection's number for receive() and disconnected().
  int connect(GatewayLink link);
  void receive(int connection, std::span<const std::uint8_t> bytes);
  // One UDP datagram from the client: one message, or dropped.
  void receiveDatagram(int connection, std::span<const std::uint8_t> datagram);
  // The client went away.
  void disconnected(int connection);
  // Every connection closed at once, as a gateway that restarts.
  void dropAll();

  // Connections open, and those with a session.
  std::size_t connections() const { return sessions_.size(); }
  std::size_t sessions() const;

  // One line per session event and per message, for --verbose.
  std::function<void(const std::string& line)> onTrace;

 private:
  struct Session;
  void handle(Session& s, const hip::Message& m);
  void initiate(Session& s, const hip::Message& m);
  void passOn(Session& s, const hip::Message& m);
  void answer(Session& s, const hip::Message& request, std::uint8_t type, std::uint8_t status,
              wire::Bytes body = {}, int delayMs = 0);
  void close(int connection);
  void trace(int connection, const std::string& text);

  Scheduler& scheduler_;
  Responder& line_;
  GatewayConfig config_;
  int next_ = 1;
  std::map<int, std::unique_ptr<Session>> sessions_;
};

// The reply frame in what a sensor put on its line: from the delimiter after the preambles to
// the checksum its byte count places; nothing when no frame is there (a line break, noise).
std::optional<wire::Bytes> replyFrame(const Transmission& transmission);

}  // namespace tv::sim
