/*
 * Accepts TCP clients on a non-blocking listening socket and pairs each with a gateway connection.
 * A Connection object feeds incoming bytes to the gateway and buffers the gateway's replies until
 * the socket takes them. A Connection that shuts closes its fd at once but stays in the map until
 * the sweeper timer fires, because shutting happens inside that object's own callbacks. The sweep
 * then deletes every dead one.
 */
#include "sim/hart_ip_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "sim/gateway_bind.h"

namespace tv::sim {

class HartIpListener::Connection {
 public:
  Connection(HartIpListener& owner, int fd) : owner_(owner), fd_(fd) {
    id_ = owner_.gateway_.connect(
        GatewayLink{[this](std::span<const std::uint8_t> b) { send(b); }, [this] { shut(false); }});
    watch_ = owner_.scheduler_.watchFd(
        fd_, [this] { onReadable(); }, [this] { flush(); });
  }
  ~Connection() {
    watch_.reset();
    // A shut connection has already closed its fd and, when needed, told the gateway.
    if (dead()) return;
    ::close(fd_);
    owner_.gateway_.disconnected(id_);
  }
  bool dead() const { return fd_ < 0; }

 private:
  void onReadable() {
    std::array<std::uint8_t, 4096> buffer{};
    for (;;) {
      const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
      if (n > 0) {
        owner_.gateway_.receive(id_, std::span(buffer.data(), static_cast<std::size_t>(n)));
        // The gateway may close the session while handling the bytes, which shuts this connection.
        if (dead()) return;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      // recv returning 0 means the client closed its end.
      shut(true);  // the client closed, or the connection broke
      return;
    }
  }
  void send(std::span<const std::uint8_t> bytes) {
    unsent_.insert(unsent_.end(), bytes.begin(), bytes.end());
    flush();
  }
  void flush() {
    while (!unsent_.empty() && fd_ >= 0) {
      // With MSG_NOSIGNAL, a broken peer produces an error instead of SIGPIPE.
      const ssize_t n = ::send(fd_, unsent_.data(), unsent_.size(), MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (n < 0) {
        shut(true);
        return;
      }
      unsent_.erase(unsent_.begin(), unsent_.begin() + n);
    }
    // Write readiness is watched only while bytes are waiting.
    if (watch_) watch_->setWriteInterest(!unsent_.empty());
  }
  // The gateway closed the session, or the client went: the socket closes, the object goes at
  // the next sweep.
  void shut(bool clientGone) {
    if (dead()) return;
    // Tries to send any pending replies, such as a final session-close answer, before the socket
    // closes.
    flush();
    watch_.reset();
    ::close(fd_);
    fd_ = -1;
    // When the gateway ended the session it has already forgotten it, so only a client-side end is
    // reported.
    if (clientGone) owner_.gateway_.disconnected(id_);
    owner_.sweeper_->setEnabled(true);
  }

  HartIpListener& owner_;
  int fd_;
  int id_ = 0;
  std::unique_ptr<FdWatch> watch_;
  std::vector<std::uint8_t> unsent_;
};

HartIpListener::HartIpListener(Scheduler& scheduler, HartIpGateway& gateway,
                               const std::string& host, int port)
    : scheduler_(scheduler), gateway_(gateway), sweeper_(scheduler.createTimer()) {
  sweeper_->setInterval(1);
  sweeper_->setOnTimer([this] { sweep(); });
  const BoundSocket bound = Bind_Gateway_Socket(SOCK_STREAM, host, port, "listen on ");
  fd_ = bound.fd;
  port_ = bound.port;
  watch_ = scheduler_.watchFd(fd_, [this] { onAccept(); });
}

HartIpListener::~HartIpListener() {
  sweeper_->setEnabled(false);
  // Connections are destroyed first, each one telling the gateway, before the listening socket
  // closes.
  connections_.clear();
  watch_.reset();
  if (fd_ >= 0) ::close(fd_);
}

void HartIpListener::onAccept() {
  for (;;) {
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;  // EAGAIN: all taken; anything else is tried at the next wake-up
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    connections_.emplace(nextKey_++, std::make_unique<Connection>(*this, fd));
  }
}

void HartIpListener::sweep() {
  sweeper_->setEnabled(false);
  std::erase_if(connections_, [](const auto& c) { return c.second->dead(); });
}

}  // namespace tv::sim
