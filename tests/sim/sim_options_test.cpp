/*
 * Tests parseSimOptions, which returns either the settings or an OptionError with a message, and
 * then the tankvista-sim program itself, run through a shell to see its exit code and standard
 * error. Good command lines are checked field by field on the sensor identity, faults, timing
 * flags and extra sensors; each bad one must give an error with a non-empty message.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "sim/sim_options.h"

namespace tv::sim {
namespace {

// Lets the tests pass brace lists of literals, which become a vector of string_view for the
// parser.
std::variant<SimOptions, OptionError> parse(std::vector<std::string_view> args) {
  return parseSimOptions(args);
}

TEST(SimOptions, ReadsEveryOption) {
  const auto parsed = parse({"--model",
                             "radar",
                             "--address",
                             "12",
                             "--link",
                             "ports/COM3",
                             "--uncalibrated",
                             "--software-revision",
                             "1",
                             "--hardware-revision",
                             "0",
                             "--device-id",
                             "0x00ab12",
                             "--fault",
                             "busy=3",
                             "--fault",
                             "delay=200",
                             "--baud-timing",
                             "--request-timing",
                             "--verbose"});
  ASSERT_TRUE(std::holds_alternative<SimOptions>(parsed));
  const auto& o = std::get<SimOptions>(parsed);
  EXPECT_EQ(o.sensor.model, Model::Radar);
  EXPECT_EQ(o.sensor.identity.pollingAddress, 12);
  EXPECT_EQ(o.link, "ports/COM3");
  EXPECT_TRUE(o.sensor.identity.uncalibrated);
  EXPECT_EQ(o.sensor.identity.softwareRevision, 1);
  EXPECT_EQ(o.sensor.identity.hardwareRevision, 0);
  EXPECT_EQ(o.sensor.identity.deviceId, 0x00AB12u);
  // busy=3 is checked only as active; delay=200 must land in delayMs.
  EXPECT_TRUE(o.sensor.faults.busy.active());
  EXPECT_EQ(o.sensor.faults.delayMs, 200);
  EXPECT_TRUE(o.baudTiming);
  EXPECT_TRUE(o.requestTiming);
  EXPECT_TRUE(o.verbose);
  // control stays empty unless --control is given, as the second parse shows.
  EXPECT_FALSE(o.control.has_value());
  const auto controlled = parse({"--model", "radar", "--control", "ports/COM3.control"});
  ASSERT_TRUE(std::holds_alternative<SimOptions>(controlled));
  EXPECT_EQ(std::get<SimOptions>(controlled).control, "ports/COM3.control");
}

TEST(SimOptions, ReadsAnotherMakersDeviceAndBurstMode) {
  const auto parsed =
      parse({"--model", "generic", "--manufacturer", "11", "--device-type", "0x1145", "--pv-unit",
             "17", "--burst-period", "750", "--sensor", "radar:2", "--burst"});
  ASSERT_TRUE(std::holds_alternative<SimOptions>(parsed)) << std::get<OptionError>(parsed).message;
  const auto& o = std::get<SimOptions>(parsed);
  EXPECT_EQ(o.sensor.model, Model::Generic);
  EXPECT_EQ(o.sensor.identity.manufacturer, 0x11);
  EXPECT_EQ(o.sensor.identity.deviceType, 0x1145);
  EXPECT_EQ(o.sensor.identity.pvUnit, 17);
  EXPECT_EQ(o.sensor.identity.burstPeriodMs, 750);
  // --sensor adds an entry to `more`; the --burst after it marks that added sensor, whose burst
  // period stays 0, while 750 stays with the main sensor.
  ASSERT_EQ(o.more.size(), 1u);
  EXPECT_TRUE(o.more[0].identity.burst);
  EXPECT_EQ(o.more[0].identity.burstPeriodMs, 0);
  const DeviceRecord generic = makeRecord(o.sensor.model, o.sensor.identity);
  EXPECT_TRUE(generic.burstMode);
  EXPECT_EQ(generic.manufacturer, 0x11);
}

TEST(SimOptions, RefusesBadCommandLines) {
  // Each line breaks one rule: no model, an unknown model or option, a value missing or out of
  // range (address 64, hardware revision 32, software revision 256, device id 0), an unknown
  // fault, or an option the chosen model refuses.
  const std::vector<std::vector<std::string_view>> bad = {
      {},
      {"--address", "3"},
      {"--model", "laser"},
      {"--model"},
      {"--model", "radar", "--address", "64"},
      {"--model", "radar", "--address", "x"},
      {"--model", "radar", "--hardware-revision", "32"},
      {"--model", "radar", "--software-revision", "256"},
      {"--model", "radar", "--device-id", "0"},
      {"--model", "radar", "--fault", "wobble"},
      {"--model", "radar", "--fault"},
      {"--model", "ultrasonic", "--uncalibrated"},
      {"--model", "radar", "--frequency", "45"},
      {"--model", "radar", "--colour"},
      {"--model", "radar", "--request-timing"},
      {"--model", "radar", "--control"},
      {"--model", "radar", "--control", ""},
      {"--model", "radar", "--manufacturer", "26"},
      {"--model", "ultrasonic", "--pv-unit", "19"},
      {"--model", "generic", "--manufacturer", "0"},
      {"--model", "generic", "--device-type", "10000"},
      {"--model", "generic", "--pv-unit", "256"},
      {"--model", "radar", "--burst-period", "10"},
      {"--model", "radar", "--burst-period"},
  };
  for (const auto& args : bad) {
    const auto parsed = parse(args);
    ASSERT_TRUE(std::holds_alternative<OptionError>(parsed)) << ::testing::PrintToString(args);
    EXPECT_FALSE(std::get<OptionError>(parsed).message.empty());
  }
}

// Runs the program; its exit code and what it wrote on standard error.
std::pair<int, std::string> run(const std::string& args) {
  // The order of the redirections matters: stderr first goes to the pipe, then stdout is
  // discarded, so `out` holds only what the program wrote to stderr.
  const std::string command = std::string(TANKVISTA_SIM_PATH) + " " + args + " 2>&1 >/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[512];
  // Reads until fread returns 0, at end of output.
  while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
    out.append(buffer, n);
  // pclose gives a wait status; a program that did not exit by itself is reported as -1.
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(SimOptions, TheProgramExitsWithCode2AndUsageOnBadOptions) {
  for (const char* args : {"", "--model sonar", "--model radar --fault busy", "--bogus"}) {
    const auto [code, err] = run(args);
    EXPECT_EQ(code, 2) << args;
    EXPECT_NE(err.find("usage: tankvista-sim"), std::string::npos) << args;
    // Every failure must print the usage, including the fault syntax, of which "bad-checksum" is
    // part.
    EXPECT_NE(err.find("bad-checksum"), std::string::npos) << args;  // the fault syntax
  }
  // --help is not an error: it exits with 0.
  EXPECT_EQ(run("--help").first, 0);
}

}  // namespace
}  // namespace tv::sim
