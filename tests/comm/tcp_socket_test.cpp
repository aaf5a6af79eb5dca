#include "comm/tcp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>

#include "event/poll_scheduler.h"

namespace tv {
namespace {

// A listening socket on a free loopback port.
struct Listener {
  Listener() {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at);
    ::listen(fd, 1);
    socklen_t length = sizeof at;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length);
    port = ntohs(at.sin_port);
  }
  ~Listener() { ::close(fd); }
  int fd = -1;
  int port = 0;
};

// Reads up to `n` bytes, waiting at most 5 s for each; what came.
std::string ReadSome(int fd, std::size_t n) {
  std::string got;
  while (got.size() < n) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 5'000) <= 0) break;
    char buffer[64];
    const ssize_t r = ::recv(fd, buffer, std::min(sizeof buffer, n - got.size()), 0);
    if (r <= 0) break;
    got.append(buffer, static_cast<std::size_t>(r));
  }
  return got;
}

// finish() sends what is left, reads what the server still says to its end and closes in order:
// the server sees the connection end (its read returns 0), never a reset.
TEST(TcpSocket, FinishReadsTheServersLastWordsAndEndsTheConnectionInOrder) {
  Listener listener;
  std::string request;
  int ended = -1;
  int endError = 0;
  std::thread server([&] {
    const int c = ::accept(listener.fd, nullptr, nullptr);
    if (c < 0) return;
    request = ReadSome(c, 4);
    ::send(c, "BYE!", 4, MSG_NOSIGNAL);
    ::shutdown(c, SHUT_WR);
    pollfd p{c, POLLIN, 0};
    if (::poll(&p, 1, 5'000) > 0) {
      char b;
      ended = static_cast<int>(::recv(c, &b, 1, 0));
      endError = ended < 0 ? errno : 0;
    }
    ::close(c);
  });

  PollScheduler scheduler;
  TcpSocket socket(scheduler);
  bool connected = false;
  socket.onConnected = [&] {
    connected = true;
    scheduler.quit();
  };
  socket.connect(NetworkAddress{"127.0.0.1", listener.port});
  scheduler.runFor(5'000);
  ASSERT_TRUE(connected);
  const std::string bye = "BYE?";
  socket.write(std::span(reinterpret_cast<const std::uint8_t*>(bye.data()), bye.size()));
  const std::vector<std::uint8_t> last = socket.finish(5'000);
  server.join();

  EXPECT_EQ(request, "BYE?");
  EXPECT_EQ(std::string(last.begin(), last.end()), "BYE!");
  EXPECT_FALSE(socket.isConnected());
  EXPECT_EQ(ended, 0) << "the connection was reset: " << endError;
}

}  // namespace
}  // namespace tv
