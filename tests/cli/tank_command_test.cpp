// tankvista-cli tank: a plant set up without a display, through the program as an installer
// runs it in the service's working folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "cli/child_process.h"

namespace tv::test {
namespace {

namespace fs = std::filesystem;

// Both paths are supplied as macros when the tests are compiled. Each test starts these programs
// as separate processes, never in this process.
const std::string kCli = TANKVISTA_CLI_PATH;
const std::string kSim = TANKVISTA_SIM_PATH;

// Gives each test an empty folder of its own and runs the tank action with that folder as the
// working directory. The tank.dat and conf.dat files the program writes land there and are deleted
// with it.
class TankCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep concurrent test processes, and the tests of one run,
    // from sharing a folder.
    dir_ = fs::temp_directory_path() /
           ("tv-tank-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left by an earlier run that ended before TearDown, so every test starts with
    // no tanks and no settings files.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Prepends env with --chdir so the program runs inside dir_, then the program path and the tank
  // action. args holds only the action and its options: {"list"} becomes env --chdir=<dir> <cli>
  // tank list.
  ProcessResult Tank(std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/env", "--chdir=" + dir_.string(), kCli, "tank"});
    return RunProgram(args, 30);
  }
  // Reads a file of the test folder whole and in binary, so settings files can be compared byte
  // for byte. A missing file yields an empty string.
  std::string Bytes(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // Runs tank list --json and splits the output at newlines, one JSON object per tank. EXPECT_EQ
  // is used rather than ASSERT_EQ because gtest's ASSERT macros only work in functions that return
  // void.
  std::vector<std::string> ListJson() {
    const ProcessResult list = Tank({"list", "--json"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    std::vector<std::string> lines;
    std::istringstream in(list.out);
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    return lines;
  }

  fs::path dir_;
};

// Two tanks with different lines, units and alarms go through add and list. Input in other units
// is kept in the tank's length unit: 24in lists as low-level 2 (ft). The density 7,1, written with
// a decimal comma, reads as 7.1.
TEST_F(TankCommand, AddedTanksAreListedWithTheirLinesShapesUnitsAndAlarms) {
  const ProcessResult first = Tank({"add",
                                    "--port",
                                    "COM3",
                                    "--address",
                                    "2",
                                    "--name",
                                    "North",
                                    "--shape",
                                    "vertical-cylinder",
                                    "--height",
                                    "30ft",
                                    "--diameter",
                                    "3m",
                                    "--volume-unit",
                                    "gal",
                                    "--density",
                                    "7,1",
                                    "--alarm-high-level",
                                    "25ft",
                                    "--alarm-low-level",
                                    "24in"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  // The second tank is given no name, location, material or density, so these list as empty or
  // zero. Its lengths are given in metres, and its row lists m, m3 and kg. --shape=sphere shows an
  // option may carry its value after an equals sign.
  const ProcessResult second = Tank({"add", "--hart-ip", "192.168.1.20", "--shape=sphere",
                                     "--diameter", "4m", "--height", "4.5m"});
  ASSERT_EQ(second.exitCode, 0) << second.err;

  const auto tanks = ListJson();
  ASSERT_EQ(tanks.size(), 2u);
  // The first tank takes the first-run row; its metric diameter is kept in its feet.
  EXPECT_EQ(tanks[0],
            "{\"tank\":0,\"name\":\"North\",\"location\":\"\",\"material\":\"\",\"link\":\"COM3\","
            "\"address\":2,\"shape\":\"vertical-cylinder\",\"length_unit\":\"ft\",\"height\":30,"
            "\"diameter\":9.84252,\"length\":0,\"width\":0,\"volume_unit\":\"gal\","
            "\"mass_unit\":\"lb\",\"density\":7.1,\"strapping_points\":0,\"alarms\":{"
            "\"high-level\":25,\"low-level\":2,\"high-percent\":null,\"low-percent\":null,"
            "\"maximum-height\":null},\"alarm_deadband\":0.15}");
  // In both rows alarm_deadband comes to half a percent of the height: 30 × 0.005 = 0.15 and 4.5 ×
  // 0.005 = 0.0225.
  EXPECT_EQ(tanks[1],
            "{\"tank\":1,\"name\":\"\",\"location\":\"\",\"material\":\"\","
            "\"link\":\"HART-IP 192.168.1.20\",\"address\":0,\"shape\":\"sphere\","
            "\"length_unit\":\"m\",\"height\":4.5,\"diameter\":4,\"length\":0,\"width\":0,"
            "\"volume_unit\":\"m3\",\"mass_unit\":\"kg\",\"density\":0,\"strapping_points\":0,"
            "\"alarms\":{\"high-level\":null,\"low-level\":null,\"high-percent\":null,"
            "\"low-percent\":null,\"maximum-height\":null},\"alarm_deadband\":0.0225}");
  // The plain-text listing puts the line and address on the tank's first line. The shape and the
  // height, with its unit, go on an indented second line.
  const ProcessResult text = Tank({"list"});
  EXPECT_NE(text.out.find("tank 1: HART-IP 192.168.1.20, address 0\n  shape sphere, height 4.5 m"),
            std::string::npos)
      << text.out;
}

// The HART-IP value is stored as typed: a scheme and port survive, and a bare address gets no
// scheme added. A value with two schemes is refused with exit code 2 and the IPv4 message.
TEST_F(TankCommand, AHartIpLineKeepsItsProtocol) {
  ASSERT_EQ(Tank({"add", "--hart-ip", "udp://10.0.0.9:5095", "--address", "4"}).exitCode, 0);
  ASSERT_EQ(Tank({"add", "--hart-ip", "10.0.0.10"}).exitCode, 0);
  const auto tanks = ListJson();
  ASSERT_EQ(tanks.size(), 2u);
  EXPECT_NE(tanks[0].find("\"link\":\"HART-IP udp://10.0.0.9:5095\",\"address\":4"),
            std::string::npos)
      << tanks[0];
  EXPECT_NE(tanks[1].find("\"link\":\"HART-IP 10.0.0.10\""), std::string::npos) << tanks[1];
  const ProcessResult bad = Tank({"set", "0", "--hart-ip", "udp://tcp://10.0.0.9"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("--hart-ip must be an IPv4 address"), std::string::npos) << bad.err;
}

// Each rejected command must exit with code 2 and name the option or rule at fault. It must also
// leave tank.dat and conf.dat byte for byte as they were after the one successful add.
TEST_F(TankCommand, ABadValueIsNamedAndChangesNothing) {
  ASSERT_EQ(Tank({"add", "--port", "COM1", "--height", "10m"}).exitCode, 0);
  const std::string tank = Bytes("tank.dat");
  const std::string conf = Bytes("conf.dat");
  struct Case {
    std::vector<std::string> Args;
    const char* Message;
  };
  for (const auto& c : {
           // 1,000.5 fails although 7,1 is read elsewhere as 7.1: the comma is a decimal sign, not
           // a thousands separator. The density case puts a valid --name first, so a command is
           // refused whole, not applied up to the bad option. The last add case shows that a
           // failed add writes nothing either.
           Case{{"set", "0", "--height", "-3m"}, "--height cannot be negative, not \"-3m\""},
           Case{{"set", "0", "--height", "3 furlongs"}, "--height must be a length such as 30ft"},
           Case{{"set", "0", "--diameter", "1,000.5"}, "--diameter must be a length"},
           Case{{"set", "0", "--shape", "cube"}, "--shape must be one of none, vertical-cylinder"},
           Case{{"set", "0", "--volume-unit", "pint"}, "--volume-unit must be one of gal, l"},
           Case{{"set", "0", "--alarm-high-percent", "120"},
                "--alarm-high-percent must be a percentage from 0 to 100"},
           Case{{"set", "0", "--alarm-high-level", "2m", "--alarm-low-level", "3m"},
                "the low level alarm must lie below the high one"},
           Case{{"set", "0", "--port", "/dev/ttyUSB0"}, "--port must be COMn"},
           Case{{"set", "0", "--address", "64"},
                "--address must be a polling address from 0 to 63"},
           Case{{"set", "0", "--name", std::string(76, 'x')}, "--name takes at most 75 characters"},
           Case{{"set", "0", "--strapping", "missing.csv"}, "--strapping cannot read"},
           Case{{"set", "0", "--name", "ok", "--density", "-1"}, "--density must be a number"},
           Case{{"add", "--port", "COM2", "--width", "wide"}, "--width must be a length"},
           Case{{"set", "7", "--name", "x"}, "there is no tank 7"},
       }) {
    const ProcessResult r = Tank(c.Args);
    EXPECT_EQ(r.exitCode, 2) << c.Message;
    EXPECT_NE(r.err.find(c.Message), std::string::npos) << r.err;
  }
  EXPECT_EQ(Bytes("tank.dat"), tank);
  EXPECT_EQ(Bytes("conf.dat"), conf);
}

// Changing only the length unit converts every stored length, so the tank's size stays the same. 3
// m lists as 300, 2.5 m as 250, 600 cm stays 600, and the 2800 mm maximum-height alarm becomes 280
// cm.
TEST_F(TankCommand, AChangeOfLengthUnitKeepsTheTankAsItIs) {
  ASSERT_EQ(Tank({"add", "--port", "COM1", "--shape", "horizontal-cylinder", "--height", "3m",
                  "--diameter", "2.5m", "--length", "600cm", "--alarm-max-height", "2800mm"})
                .exitCode,
            0);
  ASSERT_EQ(Tank({"set", "0", "--length-unit", "cm"}).exitCode, 0);
  const auto tanks = ListJson();
  ASSERT_EQ(tanks.size(), 1u);
  for (const char* part : {"\"length_unit\":\"cm\"", "\"height\":300", "\"diameter\":250",
                           "\"length\":600", "\"maximum-height\":280"}) {
    EXPECT_NE(tanks[0].find(part), std::string::npos) << part << " in " << tanks[0];
  }
}

TEST_F(TankCommand, AStrappingTableIsImportedAndATankRemoved) {
  {
    std::ofstream csv(dir_ / "table.csv");
    // Semicolon-separated with a decimal comma. The header row is not counted, which leaves three
    // points, and 1,5 is a level of 1.5.
    csv << "level;volume\n0;0\n1,5;1200\n3;2600\n";
  }
  // Tank 0 is added first so that the strapping tank is tank 1 and a removal later leaves one tank
  // behind.
  ASSERT_EQ(Tank({"add", "--port", "COM1"}).exitCode, 0);
  ASSERT_EQ(
      Tank({"add", "--port", "COM2", "--length-unit", "m", "--strapping", "table.csv"}).exitCode,
      0);
  auto tanks = ListJson();
  ASSERT_EQ(tanks.size(), 2u);
  // Importing a strapping table turns the tank's shape into table and records how many points it
  // holds.
  EXPECT_NE(tanks[1].find("\"shape\":\"table\""), std::string::npos) << tanks[1];
  EXPECT_NE(tanks[1].find("\"strapping_points\":3"), std::string::npos) << tanks[1];
  {
    std::ofstream csv(dir_ / "bad.csv");
    // Here the comma separates the fields, as the error naming levels 1 and 2 shows. The levels go
    // 0, 2, 1, so the import is refused.
    csv << "0,0\n2,5\n1,6\n";
  }
  const ProcessResult bad = Tank({"set", "1", "--strapping", "bad.csv"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("bad.csv: the levels must rise: 1 follows 2"), std::string::npos)
      << bad.err;

  // Removing tank 0 leaves the other tank listed under its old number 1; the remaining tanks are
  // not renumbered.
  const ProcessResult removed = Tank({"remove", "0"});
  ASSERT_EQ(removed.exitCode, 0) << removed.err;
  tanks = ListJson();
  ASSERT_EQ(tanks.size(), 1u);
  EXPECT_NE(tanks[0].find("\"tank\":1"), std::string::npos);
  // The last remaining tank cannot be removed; the attempt is a usage error with exit code 2.
  const ProcessResult last = Tank({"remove", "1"});
  EXPECT_EQ(last.exitCode, 2);
  EXPECT_NE(last.err.find("is the only tank and stays"), std::string::npos) << last.err;
}

// Misused actions and options exit with code 2 and a message naming what is missing or unknown.
// The empty case runs tank with no action at all.
TEST_F(TankCommand, UsageErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> Args;
    const char* Message;
  };
  for (const auto& c : {
           Case{{}, "tank needs an action: list, add, set or remove"},
           Case{{"grow"}, "unknown tank action \"grow\""},
           Case{{"set", "--name", "x"}, "tank set needs the tank's number"},
           Case{{"set", "0"}, "tank set needs a setting to change"},
           Case{{"list", "--name", "x"}, "unknown option --name for tank list"},
           Case{{"set", "0", "--colour", "red"}, "unknown option --colour for tank set"},
           Case{{"set", "0", "--name"}, "option --name needs a value"},
           Case{{"add", "--name", "x"}, "tank add needs --port COMn or --hart-ip A"},
       }) {
    const ProcessResult r = Tank(c.Args);
    EXPECT_EQ(r.exitCode, 2) << c.Message;
    EXPECT_NE(r.err.find(c.Message), std::string::npos) << r.err;
  }
}

// A tank set up from the command line is polled with its line and shape, and each record
// carries its level, volume and mass computed from the sensor's distance.
TEST_F(TankCommand, PollOfAConfiguredTankGivesItsLevelVolumeAndMass) {
  // The simulated radar serves its line as ports/COM4 inside the same working folder the tank's
  // COM4 is set up in.
  fs::create_directories(dir_ / "ports");
  BackgroundProgram sensor({"/usr/bin/env", "--chdir=" + dir_.string(), kSim, "--model", "radar",
                            "--link", "ports/COM4"});
  // The 1 ft high-level alarm is set so that the regex below requires high-level among the alarms
  // of every record.
  ASSERT_EQ(Tank({"add", "--port", "COM4", "--name", "Diesel", "--shape", "vertical-cylinder",
                  "--height", "40ft", "--diameter", "10ft", "--volume-unit", "gal", "--density",
                  "7.1", "--alarm-high-level", "1ft"})
                .exitCode,
            0);
  // poll --tank 0 reads the tank's line, address and shape from the files tank add wrote. --count
  // 2 asks for two records, printed one JSON line each.
  const ProcessResult poll = RunProgram({"/usr/bin/env", "--chdir=" + dir_.string(), kCli, "poll",
                                         "--tank", "0", "--json", "--count", "2"},
                                        60);
  ASSERT_EQ(poll.exitCode, 0) << poll.err;
  std::istringstream lines(poll.out);
  int records = 0;
  // records grows once per line read, so two lines must come back for --count 2.
  for (std::string line; std::getline(lines, line); ++records) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        line, m,
        std::regex("\"PV\":([0-9.]+),\"PV_UC\":44,.*\"level\":([0-9.]+),\"level_unit\":\"ft\","
                   "\"volume\":([0-9.]+),\"volume_unit\":\"gal\",\"mass\":([0-9.]+),"
                   "\"mass_unit\":\"lb\",\"alarms\":\\[\"high-level\"\\],\"inventory_note\":\"\"")))
        << line;
    // The level is the 40 ft height less the measured distance. A distance of 12.5 ft gives 27.5
    // ft, then about 16,157 gal, and at 7.1 lb per gal about 114,713 lb.
    const double distance = std::stod(m[1]);
    const double level = std::stod(m[2]);
    EXPECT_NEAR(level, 40 - distance, 1e-4);
    // A 10 ft cylinder holds 25 pi cubic feet, 7.48052 gallons each, per foot of level.
    EXPECT_NEAR(std::stod(m[3]), level * 25 * 3.14159265 * 7.480519, 0.05);
    EXPECT_NEAR(std::stod(m[4]), std::stod(m[3]) * 7.1, 0.5);
  }
  EXPECT_EQ(records, 2);

  // poll refuses a tank number that has no row, with exit code 2 and the same wording tank set
  // uses.
  const ProcessResult none =
      RunProgram({"/usr/bin/env", "--chdir=" + dir_.string(), kCli, "poll", "--tank", "5"}, 30);
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_NE(none.err.find("there is no tank 5"), std::string::npos) << none.err;
}

// A configured tank's report and settings file name the tank, and the report shows where it
// stands, what it holds and its shape, from conf.dat/tank.dat as poll --tank reads them.
TEST_F(TankCommand, ReportAndBackupOfAConfiguredTankNameIt) {
  fs::create_directories(dir_ / "ports");
  BackgroundProgram sensor({"/usr/bin/env", "--chdir=" + dir_.string(), kSim, "--model", "radar",
                            "--link", "ports/COM4"});
  // The name holds an ampersand, which the report must escape as &amp; in HTML while the JSON
  // backup keeps it as typed.
  ASSERT_EQ(Tank({"add", "--port", "COM4", "--name", "Diesel & Co", "--location", "North yard",
                  "--material", "Diesel fuel", "--shape", "vertical-cylinder", "--height", "40ft",
                  "--diameter", "10ft"})
                .exitCode,
            0);
  // Runs a CLI action other than tank in the test folder, with 60 rather than 30 as the run limit.
  const auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/env", "--chdir=" + dir_.string(), kCli});
    return RunProgram(args, 60);
  };
  const ProcessResult report = run({"report", "--tank", "0", "-o", "report.html"});
  ASSERT_EQ(report.exitCode, 0) << report.err;
  const std::string html = Bytes("report.html");
  for (const char* row :
       {"<th>Tank</th><td>Diesel &amp; Co</td>", "<th>Location</th><td>North yard</td>",
        "<th>Material</th><td>Diesel fuel</td>", "<th>Shape</th><td>vertical-cylinder</td>",
        "<th>Height</th><td>40 ft</td>", "<th>Diameter</th><td>10 ft</td>"})
    EXPECT_NE(html.find(row), std::string::npos) << row << "\n" << html;
  // The sensor on the tank's line was read: its tag is in the report.
  EXPECT_NE(html.find("LT-101"), std::string::npos);

  const ProcessResult backup = run({"backup", "--tank", "0", "-o", "tank.json"});
  ASSERT_EQ(backup.exitCode, 0) << backup.err;
  EXPECT_NE(Bytes("tank.json").find("\"tank\": \"Diesel & Co\""), std::string::npos)
      << Bytes("tank.json");

  // Naming the line both by tank and by port is a usage error, even though they name the same line
  // here.
  const ProcessResult both = run({"report", "--tank", "0", "--port", "COM4", "-o", "r.html"});
  EXPECT_EQ(both.exitCode, 2);
  EXPECT_NE(both.err.find("--tank and --port cannot be used together"), std::string::npos)
      << both.err;
  // backup, like poll, refuses a tank number with no row.
  const ProcessResult none = run({"backup", "--tank", "5"});
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_NE(none.err.find("there is no tank 5"), std::string::npos) << none.err;
}

}  // namespace
}  // namespace tv::test
