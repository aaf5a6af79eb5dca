#include "comm/port_resolver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "support/pty_pair.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Its own ports folder and device root; nothing under the real /dev is touched.
class Resolver : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tv_comm_ports_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "ports");
    fs::create_directories(root_ / "dev");
    folders_ = {root_ / "ports", root_ / "dev"};
  }
  void TearDown() override { fs::remove_all(root_); }
  void device(const std::string& name) { std::ofstream(root_ / "dev" / name) << ""; }

  fs::path root_;
  PortFolders folders_;
};

TEST_F(Resolver, NumbersMapToSerialThenUsbDevices) {
  const std::pair<int, fs::path> table[] = {
      {1, root_ / "dev/ttyS0"},     {32, root_ / "dev/ttyS31"},  {33, root_ / "dev/ttyUSB0"},
      {50, root_ / "dev/ttyUSB17"}, {51, root_ / "ports/COM51"}, {0, root_ / "ports/COM0"},
  };
  for (const auto& [n, path] : table)
    EXPECT_EQ(resolveComPort(n, folders_), path) << "COM" << n;
}

TEST_F(Resolver, SymlinkInPortsFolderWins) {
  fs::create_symlink(root_ / "dev/ttyUSB4", root_ / "ports/COM3");
  fs::create_symlink(root_ / "nowhere", root_ / "ports/COM60");  // dangling still wins
  EXPECT_EQ(resolveComPort(3, folders_), root_ / "ports/COM3");
  EXPECT_EQ(resolveComPort(60, folders_), root_ / "ports/COM60");
  EXPECT_EQ(resolveComPort(4, folders_), root_ / "dev/ttyS3");
}

TEST_F(Resolver, NamesAreComPortsOrDevicePaths) {
  EXPECT_EQ(portNameLookup("COM7", folders_)(), root_ / "dev/ttyS6");
  EXPECT_EQ(portNameLookup("com40", folders_)(), root_ / "dev/ttyUSB7");
  for (const char* path : {"/dev/pts/3", "ports/COM3", "COM", "COM-1", "COM7a", "COMX", "xCOM1"})
    EXPECT_EQ(portNameLookup(path, folders_)(), fs::path(path)) << path;
}

// A port once found through its ports/ link keeps to that link while it is gone (the modem
// unplugged, the simulator restarting): the numbered device is another line, on these machines
// the console. A port never mapped follows the numbers, and one mapped later takes the link.
TEST_F(Resolver, APortFoundThroughItsLinkKeepsToItWhileTheLinkIsGone) {
  const auto com3 = portNameLookup("COM3", folders_);
  const auto com4 = comPortLookup(4, folders_);
  fs::create_symlink(root_ / "dev/ttyUSB4", root_ / "ports/COM3");
  EXPECT_EQ(com3(), root_ / "ports/COM3");
  EXPECT_EQ(com4(), root_ / "dev/ttyS3");
  fs::remove(root_ / "ports/COM3");
  EXPECT_EQ(com3(), root_ / "ports/COM3");
  fs::create_symlink(root_ / "dev/ttyUSB5", root_ / "ports/COM4");
  EXPECT_EQ(com4(), root_ / "ports/COM4");
}

TEST_F(Resolver, AvailablePortsAreThoseThatOpenOrAreThere) {
  device("ttyS2");    // COM3
  device("ttyUSB0");  // COM33
  test::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  fs::create_symlink(pty.slave, root_ / "ports/COM5");
  fs::create_symlink(root_ / "dev/ttyS30", root_ / "ports/COM7");  // dangling
  EXPECT_THAT(availableComPorts(folders_), ElementsAre(3, 5, 33));
}

TEST_F(Resolver, ProbeLeavesTheTerminalSettingsAlone) {
  test::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  termios before{};
  ASSERT_EQ(::tcgetattr(pty.master, &before), 0);
  before.c_lflag &= ~static_cast<tcflag_t>(ICANON);  // something a reset would undo
  ASSERT_EQ(::tcsetattr(pty.master, TCSANOW, &before), 0);
  ASSERT_EQ(::tcgetattr(pty.master, &before), 0);
  EXPECT_TRUE(isDeviceAvailable(pty.slave));
  termios after{};
  ASSERT_EQ(::tcgetattr(pty.master, &after), 0);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

}  // namespace
}  // namespace tv
