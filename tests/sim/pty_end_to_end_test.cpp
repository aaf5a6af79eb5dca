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
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "comm/channel_factory.h"
#include "event/manual_scheduler.h"
#include "event/poll_scheduler.h"
#include "hart/model_choice.h"
#include "sim/pty_endpoint.h"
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

// tankvista-sim with a --link in a fresh folder; its standard output is read here.
struct Program {
  // With `withControl`, also a control pipe beside the link.
  explicit Program(std::vector<std::string> args, bool withControl = false) {
    char dirTemplate[] = "/tmp/tankvista-sim-XXXXXX";
    if (mkdtemp(dirTemplate) == nullptr) throw std::runtime_error("mkdtemp");
    dir = dirTemplate;
    link = dir / "ports" / "COM1";
    control = dir / "ports" / "COM1.control";
    args.insert(args.begin(), TANKVISTA_SIM_PATH);
    args.push_back("--link");
    args.push_back(link.string());
    if (withControl) {
      args.push_back("--control");
      args.push_back(control.string());
    }
    std::vector<char*> argv;
    for (auto& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const int e = posix_spawn(&pid, TANKVISTA_SIM_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    stdoutFd = out[0];
    if (e != 0) throw std::runtime_error("posix_spawn");
  }
  ~Program() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    close(stdoutFd);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  // Stops it with a signal; its exit code (-1 when it did not exit by itself).
  int stop(int signal) {
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir;
  fs::path link;
  fs::path control;
  pid_t pid = -1;
  int stdoutFd = -1;
};

int openRaw(const fs::path& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return fd;
  termios t{};
  tcgetattr(fd, &t);
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
  return fd;
}

// With paced requests a request reaches the sensor only once its bytes could have crossed a
// 1200-baud line (10 bytes: 91 ms); without, as soon as it is read off the pseudo-terminal.
TEST(PtyEndpoint, PacedRequestsReachTheSensorOnceTheyCouldHaveCrossedTheLine) {
  for (const bool paced : {false, true}) {
    ManualScheduler scheduler;
    SimulatedSensor sensor(radar(), scheduler.nowMs());
    std::vector<std::int64_t> seen;
    sensor.onTrace = [&](const Request&, const wire::Bytes*) { seen.push_back(scheduler.nowMs()); };
    PtyEndpoint pty(scheduler, sensor, LineTiming{1200, 30, paced});
    const int fd = openRaw(pty.slavePath());
    ASSERT_GE(fd, 0);
    const Bytes request = shortRequest(0);
    ASSERT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    // Real time for the kernel to hand the bytes over; virtual time stands still meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int ms = 0; ms < 200 && seen.empty(); ++ms)
      scheduler.advance(1);
    close(fd);
    EXPECT_EQ(seen, std::vector<std::int64_t>{paced ? 91 : 0}) << (paced ? "paced" : "unpaced");
  }
}

TEST(SimProgram, ServesASensorOnAPseudoTerminalUntilTerminated) {
  Program sim({"--model", "ultrasonic", "--address", "3", "--baud-timing"});
  const auto deadline = Clock::now() + kPatience;
  const std::string path = readLine(sim.stdoutFd, deadline);
  EXPECT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
  EXPECT_EQ(fs::read_symlink(sim.link), path);

  const Bytes request = shortRequest(3);
  // The master closing the port does not hang the pty up: the second opening works as well.
  for (int opening = 0; opening < 2; ++opening) {
    const int fd = openRaw(sim.link);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    const auto reply = readReply(fd, deadline);
    close(fd);
    ASSERT_TRUE(reply.has_value()) << "opening " << opening;
    EXPECT_EQ(reply->address, Bytes{0x83});
    EXPECT_EQ(reply->data[1] * 256 + reply->data[2], 0xE281);
  }

  EXPECT_EQ(sim.stop(SIGTERM), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(sim.link)));
}

TEST(SimProgram, EndsCleanlyOnInterruptAndHangUpToo) {
  for (const int signal : {SIGINT, SIGHUP}) {
    Program sim({"--model", "radar"});
    EXPECT_FALSE(readLine(sim.stdoutFd, Clock::now() + kPatience).empty());
    EXPECT_TRUE(fs::is_symlink(sim.link));
    EXPECT_EQ(sim.stop(signal), 0) << signal;
    EXPECT_FALSE(fs::exists(fs::symlink_status(sim.link))) << signal;
  }
}

// The master's own serial channel (termios, PARMRK, RTS keying) against the program: identify the
// sensor, load its model and read the distance, over a real pseudo-terminal.
TEST(SimProgram, TheMastersSerialChannelIdentifiesAndReadsTheSensor) {
  Program sim({"--model", "radar", "--baud-timing"});
  ASSERT_FALSE(readLine(sim.stdoutFd, Clock::now() + kPatience).empty());

  PollScheduler scheduler;
  TCommandQueue queue;
  TDevice_Record device;
  device.CommType = ctSerial_1200Baud;
  device.CommNumber = 1;
  auto channel = Create_Channel(device, scheduler, devicePathPortFactory(sim.link));
  channel->Open();
  auto generic = std::make_unique<THART_Base>(channel.get(), 0, queue);
  std::unique_ptr<THART_Base> model;

  auto until = [&](auto done) {
    for (int tick = 0; tick < 10 && !done(); ++tick)
      scheduler.runFor(1000);
  };
  bool identified = false;
  generic->On_Command_0_Reply = [&] {
    identified = true;
    scheduler.quit();
  };
  until([&] {
    if (!identified) generic->SendCommand_byValue(0, "", "", 0, 0, 0, 0);
    return identified;
  });
  ASSERT_TRUE(identified);
  EXPECT_EQ(generic->Get_DeviceType(), kRadarDeviceType);

  // The model starts afresh: it learns the long address from its own identity reply.
  model = CreateModel(ChooseModel(*generic), *generic);
  ASSERT_NE(model, nullptr);
  model->Set_Calibration(true);  // no queue here: commands go out directly
  bool read = false;
  model->On_Command_0_Reply = [&] { scheduler.quit(); };
  model->On_Command_1_Reply = [&] {
    read = true;
    scheduler.quit();
  };
  until([&] {
    if (!read)
      model->SendCommand_byValue(model->Get_Long_Address_Set() ? 1 : 0, "", "", 0, 0, 0, 0);
    return read;
  });
  ASSERT_TRUE(read);
  EXPECT_FALSE(model->is_PV_NaN());
  EXPECT_GT(model->Get_PV(), 0.0f);
  EXPECT_EQ(model->Get_PV_value_Unit(), "Feet");
  EXPECT_EQ(sim.stop(SIGTERM), 0);
}

// The calibration image an uncalibrated radar is written takes effect when it is power-cycled
// through its control pipe.
TEST(SimProgram, ARebootOnTheControlPipeBringsAWrittenCalibrationIntoEffect) {
  Program sim({"--model", "radar", "--uncalibrated"}, true);
  const auto deadline = Clock::now() + kPatience;
  ASSERT_FALSE(readLine(sim.stdoutFd, deadline).empty());
  ASSERT_EQ(fs::status(sim.control).type(), fs::file_type::fifo);
  const int fd = openRaw(sim.link);
  ASSERT_GE(fd, 0);
  const auto address = longAddress(kRadarDeviceType, 1);
  // The calibration flag as the block reports it; nothing while the sensor is silent.
  auto flag = [&](Clock::time_point until) -> std::optional<int> {
    const Bytes request = longRequest(address, 125);
    if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
      return std::nullopt;
    const auto reply = readReply(fd, std::min(until, Clock::now() + std::chrono::seconds(1)));
    if (!reply || reply->data.size() < 28) return std::nullopt;
    return reply->data[27];
  };
  EXPECT_EQ(flag(deadline), 0);
  const Bytes setFlag = longRequest(address, 150, {14, 173, 1, 1});
  ASSERT_EQ(write(fd, setFlag.data(), setFlag.size()), static_cast<ssize_t>(setFlag.size()));
  ASSERT_TRUE(readReply(fd, deadline).has_value());
  EXPECT_EQ(flag(deadline), 0);

  const int control = open(sim.control.c_str(), O_WRONLY);
  ASSERT_GE(control, 0);
  ASSERT_EQ(write(control, "reboot\n", 7), 7);
  close(control);
  // The pipe and the port are read in either order: wait for the silence of the reboot first.
  bool silent = false;
  std::optional<int> after;
  while (!after && msLeft(deadline) > 0) {
    const auto reported = flag(deadline);
    if (!reported) silent = true;
    if (silent) after = reported;
  }
  close(fd);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(sim.stop(SIGTERM), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(sim.control)));
}

}  // namespace
}  // namespace tv::sim
