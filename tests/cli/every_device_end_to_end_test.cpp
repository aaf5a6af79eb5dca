// The command line against another maker's device and a device in burst mode, served by one
// simulator on a pseudo-terminal and as a HART-IP gateway over TCP and UDP.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"

namespace tv::test {
namespace {

const std::string kCli = TANKVISTA_CLI_PATH;
const std::string kSim = TANKVISTA_SIM_PATH;

// Splits captured output at newlines. A trailing newline adds no empty last entry, so N printed
// records give exactly N lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// Another maker's flow meter in burst mode (burst messages every 700 ms) at address 2, a radar
// with the burst bit at address 5.
class EveryDevice : public ::testing::Test {
 protected:
  // Starts one simulator shared by every test in the suite. It serves two devices and a HART-IP
  // gateway. Its first output line is the pseudo-terminal path and its second is the HART-IP
  // announcement, so they are read in that order. The --manufacturer 26 given here is reported
  // back as FManufacture 38, which is 0x26.
  static void SetUpTestSuite() {
    sim_ = new BackgroundProgram({kSim, "--model", "generic", "--address", "2", "--manufacturer",
                                  "26", "--pv-unit", "17", "--burst-period", "700", "--sensor",
                                  "radar:5", "--burst", "--hart-ip", "127.0.0.23:0"});
    pty_ = sim_->firstLine();
    const std::string announced = sim_->nextLine();
    // substr(8) drops the eight-character "HART-IP " prefix and keeps host:port. Any other
    // announcement leaves gateway_ empty, which SetUp then reports.
    gateway_ = announced.rfind("HART-IP ", 0) == 0 ? announced.substr(8) : "";
  }
  // Deleting the simulator runs ~BackgroundProgram, which sends SIGTERM and reaps the process.
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  // Each test stops here when the shared simulator gave no /dev/ path or no gateway address.
  void SetUp() override {
    ASSERT_EQ(pty_.rfind("/dev/", 0), 0u) << pty_;
    ASSERT_FALSE(gateway_.empty());
  }

  // These are static because the simulator and its addresses must outlive the fixture object that
  // gtest creates for each test.
  static BackgroundProgram* sim_;
  static std::string pty_;
  static std::string gateway_;
};

BackgroundProgram* EveryDevice::sim_ = nullptr;
std::string EveryDevice::pty_;
std::string EveryDevice::gateway_;

TEST_F(EveryDevice, TheScanFindsBothOnEveryLink) {
  for (const std::vector<std::string>& link : std::vector<std::vector<std::string>>{
           {"--port", pty_}, {"--hart-ip", gateway_}, {"--hart-ip", "udp://" + gateway_}}) {
    std::vector<std::string> argv{kCli, "scan"};
    argv.insert(argv.end(), link.begin(), link.end());
    argv.insert(argv.end(), {"--first", "1", "--last", "6", "--json"});
    const ProcessResult scan = RunProgram(argv, 60);
    // link[1] is the port or gateway, so the failure message names the link that failed.
    ASSERT_EQ(scan.exitCode, 0) << link[1] << "\n" << scan.err;
    const auto lines = Lines(scan.out);
    ASSERT_EQ(lines.size(), 2u) << link[1] << "\n" << scan.out;
    EXPECT_EQ(lines[0].rfind("{\"address\":2,\"FManufacture\":38,", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("\"tag\":\"FT-301\",\"model\":\"generic\""), std::string::npos)
        << lines[0];
    EXPECT_EQ(lines[1].rfind("{\"address\":5,\"FManufacture\":24666,", 0), 0u) << lines[1];
  }
}

TEST_F(EveryDevice, IdentifyNamesTheOtherMakerAndSaysSo) {
  // In text form the other maker is named with its code, and the output says plainly that the
  // device is not one of the maker's sensors.
  const ProcessResult text = RunProgram({kCli, "identify", "--port", pty_, "--address", "2"}, 30);
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_EQ(text.out.rfind("Manufacturer       Rosemount (0x0026)\n", 0), 0u) << text.out;
  EXPECT_NE(text.out.find("Polling address    2\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Not one of Zorvek's radar or ultrasonic sensors"), std::string::npos)
      << text.out;

  // The radar is identified through the UDP gateway; POLLING_ADD confirms that the reply came from
  // address 5.
  const ProcessResult json = RunProgram(
      {kCli, "identify", "--hart-ip", "udp://" + gateway_, "--address", "5", "--json"}, 30);
  ASSERT_EQ(json.exitCode, 0) << json.err;
  EXPECT_NE(json.out.find("\"POLLING_ADD\":5"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"model\":\"radar\""), std::string::npos) << json.out;
}

// Over each link, normal and fast: the other maker's PV in its unit, the loop current, the
// percent of range and the dynamic variables; every frame traced over HART-IP, requests too.
TEST_F(EveryDevice, PollReadsTheOtherMakersDeviceOnEveryLink) {
  struct Case {
    std::vector<std::string> link;
    bool fast;
  };
  // The cases are the pseudo-terminal in normal mode, TCP in fast mode, and UDP in both modes.
  const Case cases[] = {
      {{"--port", pty_}, false},
      {{"--hart-ip", gateway_}, true},
      {{"--hart-ip", "udp://" + gateway_}, false},
      {{"--hart-ip", "udp://" + gateway_}, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{kCli, "poll"};
    argv.insert(argv.end(), c.link.begin(), c.link.end());
    argv.insert(argv.end(), {"--address", "2", "--count", "3", "--json", "--trace"});
    if (c.fast) argv.push_back("--fast");
    const ProcessResult poll = RunProgram(argv, 60);
    const std::string what = c.link[1] + (c.fast ? " fast" : "");
    ASSERT_EQ(poll.exitCode, 0) << what << "\n" << poll.err;
    const auto lines = Lines(poll.out);
    ASSERT_EQ(lines.size(), 3u) << what << "\n" << poll.out;
    // Set once any record carries SV with unit code 32 (degC) followed by TV; not every record
    // needs to.
    bool variables = false;
    for (const auto& line : lines) {
      EXPECT_NE(line.find("\"PV_UC\":17,"), std::string::npos) << line;
      EXPECT_NE(line.find("\"PV_Unit\":\"L/min\""), std::string::npos) << line;
      EXPECT_NE(line.find("\"Status\":\"Success\""), std::string::npos) << line;
      variables =
          variables || line.find("\"SV_UC\":32,\"SV_Unit\":\"degC\",\"TV\":") != std::string::npos;
    }
    EXPECT_TRUE(variables) << what << "\n" << poll.out;
    // --trace writes frames to standard error, so the identity request and a command 3 answer must
    // both appear there.
    EXPECT_NE(poll.err.find(" TX 0 Read Unique Identifier"), std::string::npos) << poll.err;
    EXPECT_NE(poll.err.find(" RX 3 "), std::string::npos) << poll.err;
    // Burst frames from address 2 are checked only on the pseudo-terminal link, not on the HART-IP
    // cases.
    if (c.link[0] == "--port") {
      EXPECT_NE(poll.err.find(" RX burst 3 "), std::string::npos) << poll.err;
    }
  }
}

// Address 5 has the burst bit set. The fast poll must still return two records in Feet and print
// the radar's start-up notes.
TEST_F(EveryDevice, PollReadsTheRadarInBurstModeFast) {
  const ProcessResult poll = RunProgram(
      {kCli, "poll", "--port", pty_, "--address", "5", "--count", "2", "--fast", "--json"}, 60);
  ASSERT_EQ(poll.exitCode, 0) << poll.err;
  const auto lines = Lines(poll.out);
  ASSERT_EQ(lines.size(), 2u) << poll.out;
  for (const auto& line : lines)
    EXPECT_NE(line.find("\"PV_Value_Unit\":\"Feet\""), std::string::npos) << line;
  EXPECT_NE(poll.err.find("26 GHz Radar"), std::string::npos) << poll.err;
}

}  // namespace
}  // namespace tv::test
