#pragma once

#include <string>

namespace tv::sim {

// A socket of the simulated gateway, bound to its address: non-blocking, closed on exec.
struct BoundSocket {
  int fd = -1;
  int port = 0;  // the port it got (the system picks one for port 0)
};

// Binds a TCP socket (SOCK_STREAM, then listening, its address reusable at once) or a UDP one
// (SOCK_DGRAM) to host:port, an IPv4 address. Throws std::system_error: "not an IPv4 address:
// HOST", "socket", or `failure` followed by "HOST:PORT".
BoundSocket Bind_Gateway_Socket(int type, const std::string& host, int port,
                                const std::string& failure);

}  // namespace tv::sim
