#include "comm/termios_serial_port.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <vector>

#include "comm/channel_factory.h"
#include "comm/communication_serial.h"
#include "event/poll_scheduler.h"
#include "support/pty_pair.h"

namespace tv {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ::testing::HasSubstr;

// Runs the loop until `done` holds, for at most two seconds of real time.
template <class Done>
void runUntil(PollScheduler& scheduler, Done done) {
  auto check = scheduler.createTimer();
  check->setInterval(2);
  check->setOnTimer([&] {
    if (done()) scheduler.quit();
  });
  check->setEnabled(true);
  scheduler.runFor(2000);
}

// Collects what the port's other end (the pty master) receives.
struct MasterReader {
  MasterReader(PollScheduler& scheduler, int fd)
      : watch(scheduler.watchFd(fd, [this, fd] {
          std::uint8_t buf[4096];
          ssize_t n;
          while ((n = ::read(fd, buf, sizeof buf)) > 0)
            got.insert(got.end(), buf, buf + n);
        })) {}
  Bytes got;
  std::unique_ptr<FdWatch> watch;
};

class OverPty : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pty.ok()); }
  test::PtyPair pty;
  PollScheduler scheduler;
};

TEST_F(OverPty, BytesTravelBothWaysAndRtsRefusalIsTolerated) {
  TermiosSerialPort port(pty.slave, scheduler);
  port.open(SerialSettings{1200});
  ASSERT_TRUE(port.isOpen());
  // A pseudo-terminal has no modem lines: no keying, yet the bytes flow.
  EXPECT_EQ(port.rtsKeying(), TermiosSerialPort::RtsKeying::None);

  Bytes received;
  bool errors = false;
  port.onDataAvailable = [&](std::size_t count) {
    Bytes chunk(count);
    chunk.resize(port.read(chunk));
    received.insert(received.end(), chunk.begin(), chunk.end());
    errors = errors || port.lineError() || port.lineBreak();
  };
  MasterReader master(scheduler, pty.master);

  const Bytes request{0xFF, 0xFF, 0xFF, 0x02, 0x80, 0x00, 0x00, 0x82};
  port.write(request);
  // 0xFF and 0xFF 0x00 sequences in the answer are data: the kernel doubles 0xFF on the way in.
  const Bytes answer{0xFF, 0xFF, 0x06, 0x80, 0xFF, 0x00, 0x00, 0x0A, 0x00};
  ASSERT_EQ(::write(pty.master, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
  runUntil(scheduler,
           [&] { return master.got.size() >= request.size() && received.size() >= answer.size(); });

  EXPECT_EQ(master.got, request);
  EXPECT_EQ(received, answer);
  EXPECT_FALSE(errors);
}

TEST_F(OverPty, PartialWriteFinishesOnTheWritableWatch) {
  TermiosSerialPort port(pty.slave, scheduler);
  port.open(SerialSettings{19200});
  Bytes big(256 * 1024);
  std::iota(big.begin(), big.end(), std::uint8_t{0});
  port.write(big);  // far more than the terminal buffers: must not block
  EXPECT_GT(port.pendingOutput(), 0u);
  MasterReader master(scheduler, pty.master);
  runUntil(scheduler, [&] { return master.got.size() >= big.size(); });
  EXPECT_EQ(port.pendingOutput(), 0u);
  EXPECT_EQ(master.got, big);
}

TEST_F(OverPty, SetsRaw8O1WithErrorMarks) {
  TermiosSerialPort port(pty.slave, scheduler);
  port.open(SerialSettings{1200});
  // The master side reports the slave's settings (parity the kernel drops on a pty).
  termios tio{};
  ASSERT_EQ(::tcgetattr(pty.master, &tio), 0);
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(tio.c_cflag & (CSTOPB | CRTSCTS), 0u);
  EXPECT_NE(tio.c_cflag & (CLOCAL | CREAD), 0u);
  EXPECT_EQ(tio.c_iflag & (INPCK | PARMRK), static_cast<tcflag_t>(INPCK | PARMRK));
  EXPECT_EQ(tio.c_iflag & (IGNPAR | IGNBRK | BRKINT | ISTRIP | IXON | IXOFF), 0u);
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(::cfgetispeed(&tio), static_cast<speed_t>(B1200));
}

TEST_F(OverPty, HangUpClosesThePortAndSaysWhy) {
  TermiosSerialPort port(pty.slave, scheduler);
  port.open(SerialSettings{1200});
  std::vector<std::string> reasons;
  port.onHangUp = [&](const std::string& reason) { reasons.push_back(reason); };
  pty.closeMaster();
  runUntil(scheduler, [&] { return !port.isOpen(); });
  EXPECT_FALSE(port.isOpen());
  ASSERT_EQ(reasons.size(), 1u);
  EXPECT_FALSE(reasons[0].empty());
}

// Asked to wake for the rest of a reply, the port does not watch its descriptor until the line
// could have carried that many bytes, and then takes them in at once; collect() takes in what
// waits meanwhile, and a hang-up is still noticed.
TEST_F(OverPty, ReadsTheRestOfAReplyOnceItIsDue) {
  TermiosSerialPort port(pty.slave, scheduler);
  port.open(SerialSettings{1200});
  std::vector<std::size_t> wakes;
  Bytes received;
  port.onDataAvailable = [&](std::size_t count) {
    Bytes chunk(count);
    chunk.resize(port.read(chunk));
    received.insert(received.end(), chunk.begin(), chunk.end());
    wakes.push_back(chunk.size());
  };
  const auto send = [&](const Bytes& bytes) {
    ASSERT_EQ(::write(pty.master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  };

  port.wakeAfter(200);  // due in 200 character times: 1.8 s
  send({1, 2, 3});
  scheduler.runFor(100);
  EXPECT_TRUE(wakes.empty());
  port.collect();
  EXPECT_EQ(wakes, (std::vector<std::size_t>{3}));

  port.wakeAfter(6);  // due in 55 ms, by when all six are in
  send({4, 5, 6, 7, 8, 9});
  runUntil(scheduler, [&] { return wakes.size() == 2; });
  EXPECT_EQ(wakes, (std::vector<std::size_t>{3, 6}));

  port.wakeAfter(1);
  send({10});
  runUntil(scheduler, [&] { return received.size() == 10; });
  EXPECT_EQ(wakes.size(), 3u);
  EXPECT_EQ(received, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

  port.wakeAfter(200);
  pty.closeMaster();
  scheduler.runFor(200);
  EXPECT_FALSE(port.isOpen());
}

// The exclusive flag of a pseudo-terminal outlives our descriptor while its other side stays
// open: left set, the next open by a normal user fails "busy" (root passes regardless, so the
// flag itself is read back).
TEST_F(OverPty, ClosingClearsTheExclusiveFlag) {
  TermiosSerialPort port(pty.slave, scheduler);
  port.open(SerialSettings{1200});
  port.close();
  const int fd = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  int exclusive = -1;
  ASSERT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
  ::close(fd);
}

// After a hang-up the port looks its device up again: a ports/COMn link that udev re-points to
// the modem's new device is followed.
TEST(TermiosPort, AReopenFollowsTheLinkToTheDevicesNewPlace) {
  PollScheduler scheduler;
  test::PtyPair first, second;
  ASSERT_TRUE(first.ok() && second.ok());
  const auto dir =
      std::filesystem::temp_directory_path() / ("tv_comm_relink_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "ports");
  const auto link = dir / "ports" / "COM5";
  std::filesystem::create_symlink(first.slave, link);
  auto port = termiosPortFactory({dir / "ports", dir / "dev"})(5, scheduler);
  port->open(SerialSettings{1200});
  bool lost = false;
  port->onHangUp = [&](const std::string&) { lost = true; };
  first.closeMaster();
  runUntil(scheduler, [&] { return lost; });
  ASSERT_TRUE(lost);
  std::filesystem::remove(link);
  std::filesystem::create_symlink(second.slave, link);
  port->open(SerialSettings{1200});
  MasterReader master(scheduler, second.master);
  port->write(Bytes{1, 2, 3});
  runUntil(scheduler, [&] { return master.got.size() >= 3; });
  EXPECT_EQ(master.got, (Bytes{1, 2, 3}));
  port.reset();
  std::filesystem::remove_all(dir);
}

TEST_F(OverPty, SerialChannelSendsAndDeliversOverAMappedPort) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("tv_comm_pty_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "ports");
  std::filesystem::create_symlink(pty.slave, dir / "ports" / "COM4");
  TDevice_Record device;
  device.CommType = ctSerial_1200Baud;
  device.CommNumber = 4;
  auto channel =
      Create_Channel(device, scheduler, termiosPortFactory({dir / "ports", dir / "dev"}));
  channel->Open();
  Bytes answer;
  channel->OnReceiveData = [&](std::span<const std::uint8_t> msg, int count) {
    answer.assign(msg.begin(), msg.begin() + count);
    return true;
  };
  MasterReader master(scheduler, pty.master);
  channel->Send(4, std::string(5, '\xFF'), Bytes{2, 0x80, 0, 0, 0x82});
  runUntil(scheduler, [&] { return master.got.size() >= 10; });
  EXPECT_EQ(master.got, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0x80, 0, 0, 0x82}));
  const Bytes reply{0xFF, 0xFF, 6, 0x80, 0, 0, 0x86};
  ASSERT_EQ(::write(pty.master, reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
  runUntil(scheduler, [&] { return !answer.empty(); });
  EXPECT_EQ(answer, reply);
  channel.reset();
  std::filesystem::remove_all(dir);
}

struct OpenFailCase {
  const char* name;
  bool regularFile;
  int baud;
  const char* reason;
};

class OpenFails : public ::testing::TestWithParam<OpenFailCase> {};

TEST_P(OpenFails, ThrowsWithTheReason) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("tv_comm_open_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "ttyS9";
  if (GetParam().regularFile) std::ofstream(path) << "not a terminal";
  PollScheduler scheduler;
  TermiosSerialPort port(path, scheduler);
  try {
    port.open(SerialSettings{GetParam().baud});
    ADD_FAILURE() << "opened";
  } catch (const SerialPortError& e) {
    EXPECT_THAT(e.what(), HasSubstr(GetParam().reason));
    EXPECT_THAT(e.what(), HasSubstr(path.string()));
  }
  EXPECT_FALSE(port.isOpen());
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, OpenFails,
    ::testing::Values(OpenFailCase{"missing", false, 1200, "No such file or directory"},
                      OpenFailCase{"notATerminal", true, 1200, "Inappropriate ioctl for device"},
                      OpenFailCase{"badBaud", true, 9600, "unsupported baud rate 9600"}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace tv
