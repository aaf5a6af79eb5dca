/*
 * Creates the simulated gateway's IPv4 socket, binds it, puts a TCP socket into listening mode,
 * and reports the port actually bound. Every error is thrown as std::system_error carrying the
 * errno of the failed step.
 */
#include "sim/gateway_bind.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace tv::sim {
namespace {

[[noreturn]] void fail(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

BoundSocket Bind_Gateway_Socket(int type, const std::string& host, int port,
                                const std::string& failure) {
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::inet_pton(AF_INET, host.c_str(), &at.sin_addr) != 1) {
    // inet_pton returns 0 for malformed text without setting errno, so EINVAL is set to give the
    // thrown error a meaningful code.
    errno = EINVAL;
    fail("not an IPv4 address: " + host);
  }
  const int fd = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) fail("socket");
  const bool stream = type == SOCK_STREAM;
  if (stream) {
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  }
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 ||
      (stream && ::listen(fd, 8) != 0)) {
    // close can change errno, so the bind or listen error is saved and restored before throwing.
    const int err = errno;
    ::close(fd);
    errno = err;
    fail(failure + host + ":" + std::to_string(port));
  }
  socklen_t length = sizeof at;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length);
  return {fd, ntohs(at.sin_port)};
}

}  // namespace tv::sim
