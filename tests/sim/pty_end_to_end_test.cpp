#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "sim_test_support.h"

extern char** environ;

namespace tv::sim {
namespace {

using namespace testing;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Generous: this is about the program working over a real pty, not about its speed.
constexpr auto kPatience = std::chrono::seconds(10);

int msLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

std::string readLine(int fd, Clock::time_point deadline) {
  std::string line;
  char c = 0;
  while (msLeft(deadline) > 0) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, msLeft(deadline)) <= 0) break;
    if (read(fd, &c, 1) != 1 || c == '\n') break;
    line.push_back(c);
  }
  return line;
}

std::optional<Reply> readReply(int fd, Clock::time_point deadline) {
  Bytes got;
  while (msLeft(deadline) > 0) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, msLeft(deadline)) <= 0) break;
    std::uint8_t buffer[256];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.insert(got.end(), buffer, buffer + n);
    if (auto reply = decodeReply(got)) return reply;
  }
  return std::nullopt;
}

TEST(SimProgram, ServesASensorOnAPseudoTerminalUntilTerminated) {
  char dirTemplate[] = "/tmp/tankvista-sim-XXXXXX";
  ASSERT_NE(mkdtemp(dirTemplate), nullptr);
  const fs::path dir = dirTemplate;
  const fs::path link = dir / "ports" / "COM1";

  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string linkArg = link.string();
  const char* argv[] = {TANKVISTA_SIM_PATH, "--model",       "ultrasonic",    "--address", "3",
                        "--link",           linkArg.c_str(), "--baud-timing", nullptr};
  pid_t pid = 0;
  ASSERT_EQ(
      posix_spawn(&pid, TANKVISTA_SIM_PATH, &actions, nullptr, const_cast<char**>(argv), environ),
      0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);

  const auto deadline = Clock::now() + kPatience;
  const std::string path = readLine(out[0], deadline);
  EXPECT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
  EXPECT_EQ(fs::read_symlink(link), path);

  const int fd = open(link.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  termios t{};
  tcgetattr(fd, &t);
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
  const Bytes request = shortRequest(3);
  ASSERT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
  const auto reply = readReply(fd, deadline);
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->address, Bytes{0x83});
  EXPECT_EQ(reply->data[1] * 256 + reply->data[2], 0xE281);
  close(fd);

  // The master closing the port does not hang the pty up: open it again and ask again.
  const int again = open(link.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(again, 0);
  tcsetattr(again, TCSANOW, &t);
  ASSERT_EQ(write(again, request.data(), request.size()), static_cast<ssize_t>(request.size()));
  EXPECT_TRUE(readReply(again, deadline).has_value());
  close(again);

  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  close(out[0]);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tv::sim
