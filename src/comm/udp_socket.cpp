#include "comm/udp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace tv {
namespace {

// The largest HART-IP message: its byte count is 16 bits.
constexpr std::size_t kLargestDatagram = 65'535;

}  // namespace

UdpSocket::UdpSocket(Scheduler& scheduler)
    : scheduler_(scheduler), failed_(scheduler.createTimer()) {
  failed_->setInterval(1);
  failed_->setOnTimer([this] {
    failed_->setEnabled(false);
    if (auto h = onError) h(failure_);
  });
}

UdpSocket::~UdpSocket() {
  close();
}

void UdpSocket::open(const NetworkAddress& address) {
  close();
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(address.port));
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int err = fd_ < 0 ? errno : 0;
  if (err == 0 && ::inet_pton(AF_INET, address.host.c_str(), &to.sin_addr) != 1) err = EINVAL;
  // Connected: only the server's datagrams come in, and a closed port is reported.
  if (err == 0 && ::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
    err = errno;
  if (err != 0) {
    fail(std::strerror(err));
    return;
  }
  watch_ = scheduler_.watchFd(fd_, [this] { onReadable(); });
}

void UdpSocket::close() {
  failed_->setEnabled(false);
  watch_.reset();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void UdpSocket::fail(const std::string& reason) {
  close();
  failure_ = reason;
  failed_->setEnabled(true);
}

void UdpSocket::send(std::span<const std::uint8_t> datagram) {
  if (fd_ < 0) return;
  // A full send buffer or a refused port loses the datagram; the channel sends again.
  (void)::send(fd_, datagram.data(), datagram.size(), MSG_NOSIGNAL);
}

void UdpSocket::onReadable() {
  std::vector<std::uint8_t> datagram(kLargestDatagram);
  for (;;) {
    const ssize_t n = ::recv(fd_, datagram.data(), datagram.size(), 0);
    if (n >= 0) {
      if (auto h = onDatagram) h(std::span(datagram).first(static_cast<std::size_t>(n)));
      if (fd_ < 0) return;  // closed by the handler
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return;
    // The network's word (ICMP) that nobody listens there; the socket stays usable.
    if (auto h = onError) h(std::strerror(errno));
    return;
  }
}

std::vector<std::uint8_t> UdpSocket::finish(int waitMs) {
  std::vector<std::uint8_t> datagram;
  if (fd_ >= 0) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, waitMs) > 0) {
      datagram.resize(kLargestDatagram);
      const ssize_t n = ::recv(fd_, datagram.data(), datagram.size(), MSG_DONTWAIT);
      datagram.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    }
  }
  close();
  return datagram;
}

}  // namespace tv
