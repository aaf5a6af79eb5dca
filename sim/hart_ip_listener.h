#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "event/scheduler.h"
#include "sim/hart_ip_gateway.h"

namespace tv::sim {

// The gateway on a TCP port: accepts connections on one local address and hands each to the
// gateway, non-blocking on the scheduler.
class HartIpListener {
 public:
  // Binds and listens; throws std::system_error when it cannot (the address in use, not local).
  // Port 0 takes any free port (port() says which).
  HartIpListener(Scheduler& scheduler, HartIpGateway& gateway, const std::string& host, int port);
  ~HartIpListener();
  HartIpListener(const HartIpListener&) = delete;
  HartIpListener& operator=(const HartIpListener&) = delete;

  int port() const { return port_; }

 private:
  class Connection;
  void onAccept();
  void sweep();

  Scheduler& scheduler_;
  HartIpGateway& gateway_;
  int fd_ = -1;
  int port_ = 0;
  std::unique_ptr<FdWatch> watch_;
  std::map<int, std::unique_ptr<Connection>> connections_;
  int nextKey_ = 0;
  // Closed connections go once their own callbacks are over.
  std::unique_ptr<Timer> sweeper_;
};

}  // namespace tv::sim
