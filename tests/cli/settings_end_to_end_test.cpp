// backup, compare, restore and report through the built programs against the simulated sensors
// on a pseudo-terminal.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"

namespace tv::test {
namespace {

namespace fs = std::filesystem;

const std::string kCli = TANKVISTA_CLI_PATH;
const std::string kSim = TANKVISTA_SIM_PATH;

// The keys of the settings a compare lists (every line but the summary).
std::set<std::string> Listed(const std::string& out) {
  std::set<std::string> keys;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const auto colon = line.find(": ");
    if (colon != std::string::npos) keys.insert(line.substr(0, colon));
  }
  return keys;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class SettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tv-settings-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  ProcessResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), kCli);
    return RunProgram(args, 90);
  }
  // One command sent as `tankvista-cli send` sends it.
  void Send(const std::string& pty, std::vector<std::string> args) {
    std::vector<std::string> argv{"send", "--port", pty};
    argv.insert(argv.end(), args.begin(), args.end());
    const ProcessResult r = Cli(argv);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_NE(r.out.find("Status: Success"), std::string::npos) << r.out;
  }

  // The file with these texts replaced, as an operator's edit would.
  static void Edit(const fs::path& file,
                   const std::vector<std::pair<std::string, std::string>>& changes) {
    std::string text = Read(file);
    for (const auto& [from, to] : changes) {
      const auto at = text.find(from);
      ASSERT_NE(at, std::string::npos) << from << "\n" << text;
      text.replace(at, from.size(), to);
    }
    std::ofstream(file) << text;
  }

  // The sensor's settings backed up, then the file edited with kThreeChanges.
  void BackUpAndEdit(const std::string& pty, const fs::path& file);

  fs::path dir_;
};

// Damping, loss-of-echo time and message, each other than the simulated radar's.
const std::vector<std::pair<std::string, std::string>> kThreeChanges{
    {"\"damping\": {\"value\": 5,", "\"damping\": {\"value\": 12,"},
    {"\"loe_time\": {\"value\": 2,", "\"loe_time\": {\"value\": 3,"},
    {"\"message\": \"TANKVISTA SIMULATED SENSOR\"", "\"message\": \"FROM THE OLD SENSOR\""}};

void SettingsFiles::BackUpAndEdit(const std::string& pty, const fs::path& file) {
  const ProcessResult backup = Cli({"backup", "--port", pty, "-o", file.string()});
  ASSERT_EQ(backup.exitCode, 0) << backup.err;
  Edit(file, kThreeChanges);
}

class RoundTrip : public SettingsFiles, public ::testing::WithParamInterface<const char*> {};

// backup, three settings changed behind its back, compare lists exactly those three, a dry run
// lists them and writes nothing, restore writes them back and confirms each, compare lists none.
TEST_P(RoundTrip, RestoreUndoesWhatSendChanged) {
  BackgroundProgram sim({kSim, "--model", GetParam()});
  const std::string pty = sim.firstLine();
  ASSERT_EQ(pty.rfind("/dev/", 0), 0u) << pty;
  const std::string file = (dir_ / "sensor.json").string();

  const ProcessResult backup = Cli({"backup", "--port", pty, "-o", file});
  ASSERT_EQ(backup.exitCode, 0) << backup.err;
  const std::string saved = Read(file);
  ASSERT_NE(saved.find("\"format\": \"tankvista-settings/1\""), std::string::npos) << saved;
  ASSERT_NE(saved.find("\"damping\": {\"value\": 5, \"unit\": \"s\"}"), std::string::npos) << saved;

  Send(pty, {"--command", "34", "--float", "9"});
  Send(pty, {"--command", "17", "--text", "CHANGED ON SITE"});
  Send(pty, {"--command", "129", "--byte", "1"});

  const ProcessResult before = Cli({"compare", file, "--port", pty});
  EXPECT_EQ(before.exitCode, 1) << before.err;
  EXPECT_EQ(Listed(before.out), (std::set<std::string>{"damping", "message", "loe_time"}))
      << before.out;
  EXPECT_NE(before.out.find("damping: differs, file 5 s, sensor 9 s"), std::string::npos)
      << before.out;

  const ProcessResult dry = Cli({"restore", file, "--port", pty, "--dry-run"});
  EXPECT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_EQ(Listed(dry.out), (std::set<std::string>{"damping", "message", "loss of echo time"}))
      << dry.out;
  EXPECT_NE(dry.out.find("damping: would write: damping 9 s -> 5 s"), std::string::npos) << dry.out;
  EXPECT_EQ(Cli({"compare", file, "--port", pty}).exitCode, 1) << "the dry run wrote";

  const ProcessResult restore = Cli({"restore", file, "--port", pty});
  EXPECT_EQ(restore.exitCode, 0) << restore.out << restore.err;
  for (const char* group : {"damping", "message", "loss of echo time"}) {
    EXPECT_NE(restore.out.find(std::string(group) + ": written and confirmed"), std::string::npos)
        << restore.out;
  }

  const ProcessResult after = Cli({"compare", file, "--port", pty});
  EXPECT_EQ(after.exitCode, 0) << after.out << after.err;
  EXPECT_EQ(Listed(after.out), std::set<std::string>{}) << after.out;
}

INSTANTIATE_TEST_SUITE_P(BothSensors, RoundTrip, ::testing::Values("radar", "ultrasonic"));

// A sensor that refuses damping writes (write protected): the refusal is reported with the
// sensor's own words, the other writes are made and confirmed, and compare then lists damping
// alone.
TEST_F(SettingsFiles, ARefusedWriteIsReportedAndTheRestAreWritten) {
  BackgroundProgram sim({kSim, "--model", "radar", "--fault", "code=34,7"});
  const std::string pty = sim.firstLine();
  ASSERT_EQ(pty.rfind("/dev/", 0), 0u) << pty;
  const fs::path file = dir_ / "sensor.json";
  ASSERT_NO_FATAL_FAILURE(BackUpAndEdit(pty, file));

  const ProcessResult restore = Cli({"restore", file.string(), "--port", pty});
  EXPECT_EQ(restore.exitCode, 1) << restore.out << restore.err;
  EXPECT_NE(restore.out.find("damping: refused by the sensor: damping 5 s -> 12 s: Error, In "
                             "Write Protect Mode"),
            std::string::npos)
      << restore.out;
  EXPECT_NE(restore.out.find("message: written and confirmed"), std::string::npos) << restore.out;
  EXPECT_NE(restore.out.find("loss of echo time: written and confirmed"), std::string::npos)
      << restore.out;

  const ProcessResult after = Cli({"compare", file.string(), "--port", pty});
  EXPECT_EQ(after.exitCode, 1);
  EXPECT_EQ(Listed(after.out), std::set<std::string>{"damping"}) << after.out;
}

// A sensor that stops answering half-way (at the loss-of-echo time's write): what was written
// and confirmed, the write in doubt and the writes never sent are each named.
TEST_F(SettingsFiles, ASensorThatStopsAnsweringLeavesAnExactAccount) {
  BackgroundProgram sim({kSim, "--model", "radar", "--fault", "silent-from=129"});
  const std::string pty = sim.firstLine();
  ASSERT_EQ(pty.rfind("/dev/", 0), 0u) << pty;
  const fs::path file = dir_ / "sensor.json";
  ASSERT_NO_FATAL_FAILURE(BackUpAndEdit(pty, file));

  const ProcessResult restore = Cli({"restore", file.string(), "--port", pty});
  EXPECT_EQ(restore.exitCode, 4) << restore.out << restore.err;
  EXPECT_NE(restore.out.find("damping: written and confirmed: damping 5 s -> 12 s\n"),
            std::string::npos)
      << restore.out;
  EXPECT_NE(restore.out.find("loss of echo time: sent, no answer: it may or may not have been "
                             "applied: loe_time 2 min -> 3 min\n"),
            std::string::npos)
      << restore.out;
  EXPECT_NE(restore.out.find("message: not written: message"), std::string::npos) << restore.out;
  EXPECT_NE(restore.err.find("the sensor stopped answering"), std::string::npos) << restore.err;
}

// Two files of one sensor compare the same; the report is one page with the settings, the
// readings, the compare and a line to sign.
TEST_F(SettingsFiles, TwoFilesCompareAndTheReportShowsEverything) {
  BackgroundProgram sim({kSim, "--model", "ultrasonic"});
  const std::string pty = sim.firstLine();
  ASSERT_EQ(pty.rfind("/dev/", 0), 0u) << pty;
  const std::string a = (dir_ / "a.json").string();
  const std::string b = (dir_ / "b.json").string();
  ASSERT_EQ(Cli({"backup", "--port", pty, "-o", a}).exitCode, 0);
  const ProcessResult toOut = Cli({"backup", "--port", pty});
  ASSERT_EQ(toOut.exitCode, 0) << toOut.err;
  std::ofstream(b) << toOut.out;
  const ProcessResult same = Cli({"compare", a, b});
  EXPECT_EQ(same.exitCode, 0) << same.out;

  const std::string html = (dir_ / "report.html").string();
  const ProcessResult report = Cli({"report", "--port", pty, "-o", html, "--compare", a});
  ASSERT_EQ(report.exitCode, 0) << report.err;
  const std::string page = Read(html);
  for (const char* part : {"<title>Commissioning report</title>", "Serial Number", "Damping",
                           "Solid &amp; Liquid Material", "Loop current", " mA</td>",
                           "Every setting is the same.", "Commissioned by"}) {
    EXPECT_NE(page.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(page.find("src="), std::string::npos) << "not self-contained";
}

TEST_F(SettingsFiles, ABadFileIsRefusedBeforeThePortIsOpened) {
  const fs::path file = dir_ / "bad.json";
  std::ofstream(file) << "{\"format\": \"tankvista-settings/1\", \"settings\": ";
  const ProcessResult r = Cli({"restore", file.string(), "--port", "/dev/null/none"});
  EXPECT_EQ(r.exitCode, 6);
  EXPECT_NE(r.err.find("bad.json: not JSON: line 1, column"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tv::test
