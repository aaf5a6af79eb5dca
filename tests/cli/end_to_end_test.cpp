#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "support/pty_pair.h"

namespace tv::test {
namespace {

const std::string kCli = TANKVISTA_CLI_PATH;
const std::string kSim = TANKVISTA_SIM_PATH;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

double Number(const std::string& line, const std::string& key) {
  std::smatch m;
  const std::regex re("\"" + key + "\":(-?[0-9.e+-]+)[,}]");
  if (!std::regex_search(line, m, re)) return -1e9;
  return std::stod(m[1]);
}

TEST(EndToEnd, PollJsonReadsTheSimulatedRadarOverAPseudoTerminal) {
  BackgroundProgram sim({kSim, "--model", "radar"});
  const std::string pty = sim.firstLine();
  ASSERT_EQ(pty.rfind("/dev/", 0), 0u) << pty;

  // Identified first: the port opened a second time serves as well.
  const ProcessResult id = RunProgram({kCli, "identify", "--port", pty, "--json"}, 30);
  ASSERT_EQ(id.exitCode, 0) << id.err;
  EXPECT_NE(id.out.find("\"DEVID\":\"000001\""), std::string::npos) << id.out;
  EXPECT_NE(id.out.find("\"model\":\"radar\""), std::string::npos) << id.out;

  const ProcessResult poll =
      RunProgram({kCli, "poll", "--port", pty, "--count", "2", "--json"}, 60);
  ASSERT_EQ(poll.exitCode, 0) << poll.err;
  const auto lines = Lines(poll.out);
  ASSERT_EQ(lines.size(), 2u) << poll.out;
  const std::regex shape(
      "\\{\"time\":\"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z\",\"PV\":[^,]+,"
      "\"PV_UC\":44,\"PV_Value\":[^,]+,\"PV_Value_Unit\":\"Feet\",\"PV_SubValue\":[^,]+,"
      "\"PV_SubValue_Unit\":\"Inches\",\"PV_NaN\":false,\"PV_Current\":[^,]+,"
      "\"PV_Percent\":[^,]+,\"Status\":\"Success\"\\}");
  for (const auto& line : lines) {
    EXPECT_TRUE(std::regex_match(line, shape)) << line;
    // The simulated tank's level stays between its 20 mA (2 ft) and 4 mA (20 ft) distances.
    EXPECT_GE(Number(line, "PV"), 2.0) << line;
    EXPECT_LE(Number(line, "PV"), 20.0) << line;
    EXPECT_GE(Number(line, "PV_Current"), 4.0) << line;
    EXPECT_LE(Number(line, "PV_Current"), 20.0) << line;
  }
  EXPECT_NE(poll.err.find("Probe Data Loaded 100%"), std::string::npos) << poll.err;
  EXPECT_NE(poll.err.find("26 GHz Radar"), std::string::npos) << poll.err;
}

// --fast: the records come as before, and the steady cycle asks for command 3 (the simulator's
// trace of what reached it shows it), also on a line paced like a 1200-baud one.
TEST(EndToEnd, PollFastReadsTheSensorWithCommandThree) {
  const std::filesystem::path trace =
      std::filesystem::temp_directory_path() / ("tv-fast-trace-" + std::to_string(::getpid()));
  BackgroundProgram sim(
      {"/bin/sh", "-c",
       "exec " + kSim + " --model radar --baud-timing --verbose 2>" + trace.string()});
  const std::string pty = sim.firstLine();
  ASSERT_EQ(pty.rfind("/dev/", 0), 0u) << pty;
  const ProcessResult poll =
      RunProgram({kCli, "poll", "--port", pty, "--count", "4", "--json", "--fast"}, 60);
  ASSERT_EQ(poll.exitCode, 0) << poll.err;
  const auto lines = Lines(poll.out);
  ASSERT_EQ(lines.size(), 4u) << poll.out;
  for (const auto& line : lines) {
    EXPECT_GE(Number(line, "PV"), 2.0) << line;
    EXPECT_LE(Number(line, "PV"), 20.0) << line;
    EXPECT_GE(Number(line, "PV_Current"), 4.0) << line;
    EXPECT_LE(Number(line, "PV_Current"), 20.0) << line;
  }
  std::ifstream in(trace);
  std::stringstream seen;
  seen << in.rdbuf();
  std::filesystem::remove(trace);
  EXPECT_NE(seen.str().find("cmd 3 (read dynamic variables"), std::string::npos) << seen.str();
}

TEST(EndToEnd, PollTraceWritesEveryFrameInWordsOnStandardError) {
  BackgroundProgram sim({kSim, "--model", "radar", "--baud-timing"});
  const std::string pty = sim.firstLine();
  ASSERT_EQ(pty.rfind("/dev/", 0), 0u) << pty;
  const ProcessResult poll =
      RunProgram({kCli, "poll", "--port", pty, "--count", "1", "--json", "--trace"}, 60);
  ASSERT_EQ(poll.exitCode, 0) << poll.err;
  // The records alone on standard output.
  ASSERT_EQ(Lines(poll.out).size(), 1u) << poll.out;

  const std::regex frame("\\d\\d:\\d\\d:\\d\\d\\.\\d{3} (TX|RX) (\\d+) .* \\| bytes: [0-9A-F ]+");
  std::vector<std::string> frames;
  for (const auto& line : Lines(poll.err)) {
    if (std::regex_match(line, frame)) frames.push_back(line);
  }
  // The identity twice, the radar's ten start-up reads, then distance: each asked and answered.
  ASSERT_GE(frames.size(), 26u) << poll.err;
  for (std::size_t i = 0; i + 1 < frames.size(); i += 2) {
    EXPECT_NE(frames[i].find(" TX "), std::string::npos) << frames[i];
    EXPECT_NE(frames[i + 1].find(" RX "), std::string::npos) << frames[i + 1];
  }
  EXPECT_EQ(frames[0].substr(13),
            "TX 0 Read Unique Identifier | polling address 0 | bytes: FF FF FF FF FF 02 80 00 00 "
            "82");
  EXPECT_NE(frames[1].find("RX 0 Read Unique Identifier | polling address 0 | Success | "
                           "manufacturer 605A, device type E1B6, device id 000001"),
            std::string::npos)
      << frames[1];
  const std::regex distance(
      ".* RX 1 Read Primary Variable \\| A1 B6 00 00 01 \\| Success \\| PV [0-9.]+ Feet \\| "
      "bytes: FF FF FF FF FF 86 A1 B6 00 00 01 01 07 00 .*");
  EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](const std::string& f) {
    return std::regex_match(f, distance);
  })) << poll.err;
}

// As a technician's own account, not root: a second run against the same simulator opens the
// port again (the pseudo-terminal's exclusive flag must not outlive the first run). Run as
// nobody when the tests run as root.
TEST(EndToEnd, AsANormalUserEveryRunOpensThePortAgain) {
  std::vector<std::string> asUser;
  if (::geteuid() == 0) {
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to become nobody";
    asUser = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  auto as = [&](std::vector<std::string> argv) {
    argv.insert(argv.begin(), asUser.begin(), asUser.end());
    return argv;
  };
  BackgroundProgram sim(as({kSim, "--model", "ultrasonic"}));
  const std::string pty = sim.firstLine();
  ASSERT_EQ(pty.rfind("/dev/", 0), 0u) << pty;
  for (int run = 1; run <= 3; ++run) {
    const ProcessResult id = RunProgram(as({kCli, "identify", "--port", pty}), 30);
    ASSERT_EQ(id.exitCode, 0) << "run " << run << ": " << id.err;
    EXPECT_NE(id.out.find("000002"), std::string::npos) << id.out;
  }
}

std::string UtcNow() {
  const std::time_t t = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  return text;
}

// The USB modem unplugged mid-run and plugged back, its link re-pointed (a new simulator on a
// new pseudo-terminal): poll says so on standard error and goes on by itself.
TEST(EndToEnd, PollGoesOnAfterTheModemIsUnpluggedAndPluggedBack) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("tv-cli-unplug-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string link = (dir / "COM1").string();
  auto modem = std::make_unique<BackgroundProgram>(
      std::vector<std::string>{kSim, "--model", "radar", "--link", link});
  ProcessResult poll;
  std::thread run([&] { poll = RunProgram({kCli, "poll", "--port", link, "--json"}, 90, 32000); });
  std::this_thread::sleep_for(std::chrono::seconds(20));
  modem.reset();  // the simulator goes, and its link with it
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const std::string back = UtcNow();
  modem = std::make_unique<BackgroundProgram>(
      std::vector<std::string>{kSim, "--model", "radar", "--link", link});
  run.join();
  modem.reset();
  std::filesystem::remove_all(dir);

  EXPECT_EQ(poll.exitCode, 0) << poll.err;
  EXPECT_NE(poll.err.find("tankvista-cli: " + link + " lost: "), std::string::npos) << poll.err;
  EXPECT_NE(poll.err.find("tankvista-cli: " + link + ": Modem Connection Error"), std::string::npos)
      << poll.err;
  EXPECT_NE(poll.err.find("tankvista-cli: " + link + " open again"), std::string::npos) << poll.err;
  int before = 0, after = 0;
  for (const auto& line : Lines(poll.out)) {
    const auto at = line.find("\"time\":\"");
    ASSERT_NE(at, std::string::npos) << line;
    (line.substr(at + 8, back.size()) >= back ? after : before)++;
  }
  EXPECT_GT(before, 0) << poll.out;
  EXPECT_GE(after, 3) << poll.out;
}

// The same by its COM number, as a technician runs it from a working folder whose ports/COM1 is
// the modem, and as a normal user: the simulator's link goes away with it (nothing else may be
// opened as COM1 meanwhile), and the sensor plugged back is another one, which poll identifies
// and loads before reading it.
TEST(EndToEnd, PollByComNumberFindsTheOtherSensorOnThePortThatCameBack) {
  std::vector<std::string> asUser;
  if (::geteuid() == 0) {
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to become nobody";
    asUser = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  const auto dir =
      std::filesystem::temp_directory_path() / ("tv-cli-replug-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "ports");
  for (const auto& d : {dir, dir / "ports"})
    std::filesystem::permissions(d, std::filesystem::perms::all);
  auto in = [&](std::vector<std::string> argv) {
    argv.insert(argv.begin(), "--chdir=" + dir.string());
    argv.insert(argv.begin(), "/usr/bin/env");
    argv.insert(argv.begin(), asUser.begin(), asUser.end());
    return argv;
  };
  auto modem =
      std::make_unique<BackgroundProgram>(in({kSim, "--model", "radar", "--link", "ports/COM1"}));
  ProcessResult poll;
  std::thread run([&] {
    poll = RunProgram(in({kCli, "poll", "--port", "COM1", "--json"}), 90, 48000);
  });
  std::this_thread::sleep_for(std::chrono::seconds(18));
  modem.reset();  // the simulator goes, and its link with it
  std::this_thread::sleep_for(std::chrono::seconds(5));
  const std::string back = UtcNow();
  modem = std::make_unique<BackgroundProgram>(
      in({kSim, "--model", "ultrasonic", "--link", "ports/COM1"}));
  run.join();
  modem.reset();
  std::filesystem::remove_all(dir);

  EXPECT_EQ(poll.exitCode, 0) << poll.err;
  EXPECT_NE(poll.err.find("COM1 lost: "), std::string::npos) << poll.err;
  EXPECT_NE(poll.err.find("A different sensor answers now"), std::string::npos) << poll.err;
  EXPECT_NE(poll.err.find("Ultrasonic"), std::string::npos) << poll.err;
  int before = 0, after = 0;
  for (const auto& line : Lines(poll.out)) {
    const auto at = line.find("\"time\":\"");
    ASSERT_NE(at, std::string::npos) << line;
    (line.substr(at + 8, back.size()) >= back ? after : before)++;
  }
  EXPECT_GT(before, 0) << poll.out;
  EXPECT_GE(after, 3) << poll.err;
}

// A port the user may not open (not in the dialout group) says what usually helps.
TEST(EndToEnd, APortClosedToTheUserSaysWhatHelps) {
  PtyPair line;  // the root's pseudo-terminal when run as root
  ASSERT_TRUE(line.ok());
  std::vector<std::string> argv{kCli, "identify", "--port", line.slave, "--timeout", "1"};
  const auto closed =
      std::filesystem::temp_directory_path() / ("tv-cli-closed-" + std::to_string(::getpid()));
  if (::geteuid() == 0) {
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to become nobody";
    argv.insert(argv.begin(),
                {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  } else {
    std::ofstream(closed) << "";
    std::filesystem::permissions(closed, std::filesystem::perms::none);
    argv[3] = closed.string();
  }
  const ProcessResult r = RunProgram(argv, 10);
  std::filesystem::remove(closed);
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_NE(r.err.find(": permission denied \u2014 is the user in the dialout group?"),
            std::string::npos)
      << r.err;
}

TEST(EndToEnd, MistakesAndPortsThatFailEndWithTheirOwnStatus) {
  const ProcessResult usage = RunProgram({kCli, "poll"}, 10);
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_EQ(usage.err.rfind(
                "tankvista-cli: --port or --hart-ip is required\n\nusage: tankvista-cli poll", 0),
            0u)
      << usage.err;

  const ProcessResult help = RunProgram({kCli, "send", "--help"}, 10);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("usage: tankvista-cli send", 0), 0u);

  const ProcessResult port = RunProgram({kCli, "identify", "--port", "/nonexistent/tty"}, 10);
  EXPECT_EQ(port.exitCode, 3);
  EXPECT_EQ(Lines(port.err).size(), 1u) << port.err;
  EXPECT_NE(port.err.find("cannot open /nonexistent/tty"), std::string::npos);
}

// A signal ends polling cleanly; with no reading printed by then, that is no reply.
TEST(EndToEnd, ASilentLineIsNoReplyAndASignalEndsPollingCleanly) {
  PtyPair line;  // nobody answers on the other side
  ASSERT_TRUE(line.ok());
  const ProcessResult identify =
      RunProgram({kCli, "identify", "--port", line.slave, "--timeout", "1.5"}, 10);
  EXPECT_EQ(identify.exitCode, 4);
  EXPECT_EQ(Lines(identify.err).size(), 1u) << identify.err;
  EXPECT_NE(identify.err.find("no reply from the sensor"), std::string::npos);

  const ProcessResult poll = RunProgram({kCli, "poll", "--port", line.slave}, 10, 2500);
  EXPECT_EQ(poll.exitCode, 4) << poll.err;
  EXPECT_LT(poll.ms, 4000);
  EXPECT_NE(poll.err.find("tankvista-cli: No Response"), std::string::npos) << poll.err;
  EXPECT_NE(poll.err.find("tankvista-cli: interrupted before the first reading"), std::string::npos)
      << poll.err;
  EXPECT_TRUE(poll.out.empty());
}

// Three sensors on one pseudo-terminal, the middle one silent: the scan lists the other two.
TEST(EndToEnd, ScanFindsTheSensorsOnTheLineButNotASilentOne) {
  BackgroundProgram sim({kSim, "--sensor", "radar:1", "--sensor", "ultrasonic:2", "--fault",
                         "no-reply", "--sensor", "radar:3"});
  const std::string pty = sim.firstLine();
  ASSERT_EQ(pty.rfind("/dev/", 0), 0u) << pty;
  const ProcessResult scan =
      RunProgram({kCli, "scan", "--port", pty, "--first", "1", "--last", "3", "--json"}, 60);
  ASSERT_EQ(scan.exitCode, 0) << scan.err;
  const auto lines = Lines(scan.out);
  ASSERT_EQ(lines.size(), 2u) << scan.out;
  EXPECT_EQ(lines[0].rfind("{\"address\":1,\"FManufacture\":24666,\"FDeviceType\":57782,"
                           "\"DEVID\":\"000101\"",
                           0),
            0u)
      << lines[0];
  EXPECT_NE(lines[0].find("\"tag\":\"LT-101\",\"model\":\"radar\""), std::string::npos);
  EXPECT_EQ(lines[1].rfind("{\"address\":3,", 0), 0u) << lines[1];
  for (const char* step :
       {"Scanning polling address 1 (1 of 3)", "Scanning polling address 3 (3 of 3)",
        "2 sensors at polling addresses 1..3"})
    EXPECT_NE(scan.err.find(step), std::string::npos) << scan.err;
}

// Two sensors on one line, polled together at the line's pace: each record and each note names
// its sensor's address, and each sensor gives its count.
TEST(EndToEnd, PollSeveralAddressesSharesTheLine) {
  BackgroundProgram sim({kSim, "--sensor", "radar:1", "--sensor", "ultrasonic:2"});
  const std::string pty = sim.firstLine();
  ASSERT_EQ(pty.rfind("/dev/", 0), 0u) << pty;
  const ProcessResult poll = RunProgram({kCli, "poll", "--port", pty, "--address", "1", "--address",
                                         "2", "--count", "2", "--json", "--fast"},
                                        90);
  ASSERT_EQ(poll.exitCode, 0) << poll.err;
  std::map<int, int> records;
  for (const auto& line : Lines(poll.out)) {
    const int address = static_cast<int>(Number(line, "address"));
    ++records[address];
    EXPECT_EQ(line.rfind("{\"address\":" + std::to_string(address) + ",\"time\":", 0), 0U) << line;
    EXPECT_NE(line.find("\"Status\":\"Success\""), std::string::npos) << line;
  }
  // The run ends once each has given two; the other may have given one more by then.
  ASSERT_EQ(records.size(), 2U) << poll.out;
  EXPECT_GE(records[1], 2);
  EXPECT_GE(records[2], 2);
  // Each sensor's notes name it: the radar is at 1, the ultrasonic at 2.
  EXPECT_NE(poll.err.find("address 1: 26 GHz Radar"), std::string::npos) << poll.err;
  EXPECT_NE(poll.err.find("address 2: 69 kHz Ultrasonic"), std::string::npos) << poll.err;
}

// The simulator as a HART-IP gateway on a loopback address of its own: the scan and the whole
// start-up and polling of a sensor behind it, over TCP.
TEST(EndToEnd, ScanAndPollThroughAHartIpGateway) {
  BackgroundProgram sim(
      {kSim, "--sensor", "radar:1", "--sensor", "ultrasonic:4", "--hart-ip", "127.0.0.18:0"});
  const std::string announced = sim.nextLine();
  ASSERT_EQ(announced.rfind("HART-IP 127.0.0.18:", 0), 0u) << announced;
  const std::string gateway = announced.substr(8);

  const ProcessResult scan =
      RunProgram({kCli, "scan", "--hart-ip", gateway, "--first", "3", "--last", "4"}, 60);
  ASSERT_EQ(scan.exitCode, 0) << scan.err;
  const auto rows = Lines(scan.out);
  ASSERT_EQ(rows.size(), 2u) << scan.out;
  EXPECT_EQ(rows[0].rfind("Address  Manufacturer", 0), 0u) << rows[0];
  EXPECT_EQ(rows[1].rfind("      4  0x605A        0xE281       000402", 0), 0u) << rows[1];
  EXPECT_NE(scan.err.find(gateway + ": HART-IP Token-Passing PDU error, invalid selection"),
            std::string::npos)
      << scan.err;

  const ProcessResult poll = RunProgram(
      {kCli, "poll", "--hart-ip", gateway, "--address", "4", "--count", "2", "--json"}, 60);
  ASSERT_EQ(poll.exitCode, 0) << poll.err;
  const auto lines = Lines(poll.out);
  ASSERT_EQ(lines.size(), 2u) << poll.out;
  for (const auto& line : lines)
    EXPECT_NE(line.find("\"Status\":\"Success\""), std::string::npos) << line;
  EXPECT_NE(poll.err.find("Probe Data Loaded 100%"), std::string::npos) << poll.err;
  EXPECT_NE(poll.err.find("Ultrasonic"), std::string::npos) << poll.err;
}

TEST(EndToEnd, AHartIpServerNobodyRunsIsSaidAndNoReply) {
  const ProcessResult identify =
      RunProgram({kCli, "identify", "--hart-ip", "127.0.0.19:9", "--timeout", "2"}, 10);
  EXPECT_EQ(identify.exitCode, 4);
  EXPECT_NE(identify.err.find("127.0.0.19:9: Error opening 127.0.0.19:9"), std::string::npos)
      << identify.err;
  EXPECT_NE(identify.err.find("no reply from the sensor at polling address 0 on 127.0.0.19:9"),
            std::string::npos)
      << identify.err;
}

}  // namespace
}  // namespace tv::test
