/*
 * Implements the non-blocking TCP client on the scheduler's fd watch. connect opens the socket and
 * waits for it to become writable. The first readable or writable event then reads SO_ERROR to
 * finish the connect. After that, received bytes are buffered for read(), and written bytes wait
 * in unsent_ until the socket takes them. Every failure goes through fail, which closes the socket
 * before calling onClosed. A connect that fails at once is reported by a one-millisecond timer, so
 * it also arrives from the loop. finish is the only path that blocks.
 */
#include "comm/tcp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace tv {
namespace {

int SocketError(int fd) {
  int error = 0;
  socklen_t length = sizeof error;
  // SO_ERROR holds the outcome of the non-blocking connect, 0 on success; if getsockopt itself
  // fails, its own errno is reported.
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
  return error;
}

}  // namespace

TcpSocket::TcpSocket(Scheduler& scheduler)
    : scheduler_(scheduler), refused_(scheduler.createTimer()) {
  refused_->setInterval(1);
  refused_->setOnTimer([this] {
    refused_->setEnabled(false);
    fail(refusal_);
  });
}

TcpSocket::~TcpSocket() {
  close();
}

void TcpSocket::connect(const NetworkAddress& address) {
  // Any earlier connection and its buffers are dropped first, so one object can connect again.
  close();
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(address.port));
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int err = fd_ < 0 ? errno : 0;
  // Only a numeric IPv4 address is accepted; a host name fails inet_pton and is reported as
  // EINVAL.
  if (err == 0 && ::inet_pton(AF_INET, address.host.c_str(), &to.sin_addr) != 1) err = EINVAL;
  if (err == 0) {
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // EINPROGRESS is the usual answer on a non-blocking socket; the result arrives later as
    // writability.
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 &&
        errno != EINPROGRESS)
      err = errno;
  }
  if (err != 0) {
    refusal_ = std::strerror(err);
    // The failure is raised from the timer, not from inside connect.
    refused_->setEnabled(true);
    return;
  }
  connecting_ = true;
  watch_ = scheduler_.watchFd(
      fd_, [this] { onReadable(); }, [this] { onWritable(); });
  watch_->setWriteInterest(true);
}

void TcpSocket::close() {
  refused_->setEnabled(false);
  watch_.reset();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  connecting_ = connected_ = false;
  received_.clear();
  unsent_.clear();
}

std::vector<std::uint8_t> TcpSocket::finish(int waitMs) {
  std::vector<std::uint8_t> read;
  // With no established connection there is nothing to drain, and no callback follows.
  if (!connected_) {
    close();
    return read;
  }
  // With the watch gone, no callback can fire while finish blocks in poll.
  watch_.reset();
  read.swap(received_);
  // Each wait is for one more step of the server's: the connection ends when it takes none.
  const auto ready = [this, waitMs](short events) {
    pollfd p{fd_, events, 0};
    // Each wait may last waitMs, so the whole finish can take longer than waitMs.
    return ::poll(&p, 1, waitMs) > 0;
  };
  // What is unsent goes first; a server that takes nothing more is not waited for.
  while (!unsent_.empty()) {
    const ssize_t n = ::send(fd_, unsent_.data(), unsent_.size(), MSG_NOSIGNAL);
    if (n > 0) {
      unsent_.erase(unsent_.begin(), unsent_.begin() + n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A send of 0, a hard error or a POLLOUT wait that times out abandons whatever is still in
    // unsent_.
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || !ready(POLLOUT)) break;
  }
  ::shutdown(fd_, SHUT_WR);
  // Read to the server's end: a socket closed with bytes unread would reset the connection.
  std::array<std::uint8_t, 4096> chunk{};
  for (;;) {
    const ssize_t n = ::recv(fd_, chunk.data(), chunk.size(), MSG_DONTWAIT);
    if (n > 0) {
      read.insert(read.end(), chunk.begin(), chunk.begin() + n);
      continue;
    }
    if (n == 0) break;
    if (errno == EINTR) continue;
    // A hard error, or waitMs with nothing arriving, ends the read.
    if ((errno != EAGAIN && errno != EWOULDBLOCK) || !ready(POLLIN)) break;
  }
  close();
  return read;
}

void TcpSocket::fail(const std::string& reason) {
  close();
  // The handler is copied first so the call does not depend on onClosed staying unchanged while it
  // runs.
  if (auto h = onClosed) h(reason);
}

void TcpSocket::connectDone(int error) {
  connecting_ = false;
  if (error != 0) {
    fail(std::strerror(error));
    return;
  }
  connected_ = true;
  // write ignores an unconnected socket and close clears unsent_, so write interest is normally
  // turned off here.
  watch_->setWriteInterest(!unsent_.empty());
  if (auto h = onConnected) h();
}

void TcpSocket::onWritable() {
  if (connecting_) {
    connectDone(SocketError(fd_));
    return;
  }
  flush();
}

void TcpSocket::onReadable() {
  if (connecting_) {
    connectDone(SocketError(fd_));
    return;
  }
  std::array<std::uint8_t, 4096> chunk{};
  std::size_t got = 0;
  for (;;) {
    // Reading until EAGAIN empties the socket on a single event.
    const ssize_t n = ::recv(fd_, chunk.data(), chunk.size(), 0);
    if (n > 0) {
      received_.insert(received_.end(), chunk.begin(), chunk.begin() + n);
      got += static_cast<std::size_t>(n);
      continue;
    }
    if (n == 0) {
      // What came before the end is still delivered.
      if (got > 0)
        if (auto h = onDataAvailable) h(received_.size());
      fail("closed by the server");
      return;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) break;
    fail(std::strerror(errno));
    return;
  }
  if (got > 0)
    if (auto h = onDataAvailable) h(received_.size());
}

void TcpSocket::write(std::span<const std::uint8_t> bytes) {
  if (!connected_) return;
  unsent_.insert(unsent_.end(), bytes.begin(), bytes.end());
  flush();
}

void TcpSocket::flush() {
  while (!unsent_.empty()) {
    const ssize_t n = ::send(fd_, unsent_.data(), unsent_.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      fail(std::strerror(errno));
      return;
    }
    // A short send leaves the rest at the front of unsent_ for the next writable event.
    unsent_.erase(unsent_.begin(), unsent_.begin() + n);
  }
  // Write interest is kept on only while bytes are waiting, so an idle socket raises no writable
  // events.
  if (watch_) watch_->setWriteInterest(!unsent_.empty());
}

std::size_t TcpSocket::read(std::span<std::uint8_t> out) {
  const std::size_t n = std::min(out.size(), received_.size());
  std::copy_n(received_.begin(), n, out.begin());
  received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(n));
  return n;
}

}  // namespace tv
