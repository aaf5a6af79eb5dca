#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "publish/outbox.h"
#include "serve_process.h"
#include "support/disk_faults.h"

namespace tv::test {
namespace {

const std::string kCli = TANKVISTA_CLI_PATH;
const std::string kSim = TANKVISTA_SIM_PATH;
const std::string kSub = TANKVISTA_MOSQUITTO_SUB;
const std::string kPrefix = "tvtest";

// One message as the subscriber printed it: "topic payload".
struct Message {
  std::string topic;
  std::string payload;
};

std::vector<Message> Messages(const std::filesystem::path& file) {
  std::vector<Message> all;
  for (const std::string& line : FileLines(file)) {
    const auto space = line.find(' ');
    if (space == std::string::npos) continue;
    all.push_back({line.substr(0, space), line.substr(space + 1)});
  }
  return all;
}

std::string Field(const std::string& json, const std::string& key) {
  std::smatch m;
  const std::regex re("\"" + key + "\":(\"[^\"]*\"|[^,}]*)");
  return std::regex_search(json, m, re) ? m[1].str() : std::string();
}

long Seq(const std::string& json) {
  const std::string s = Field(json, "seq");
  return s.empty() ? -1 : std::stol(s);
}

bool Resent(const std::string& json) {
  return json.find("\"resent\":true") != std::string::npos;
}

// The readings of one tank, in the order they arrived.
std::vector<std::string> Readings(const std::vector<Message>& all, int tank) {
  std::vector<std::string> r;
  const std::string topic = kPrefix + "/" + std::to_string(tank) + "/reading";
  for (const Message& m : all) {
    if (m.topic == topic) r.push_back(m.payload);
  }
  return r;
}

std::string Last(const std::vector<Message>& all, const std::string& topic) {
  std::string last;
  for (const Message& m : all) {
    if (m.topic == topic) last = m.payload;
  }
  return last;
}

// Every number from the first to the last, in order; a number again only as a flagged resend.
void ExpectInOrderWithoutLossOrUnflaggedRepeat(const std::vector<std::string>& readings,
                                               long first) {
  long highest = first - 1;
  std::set<long> seen;
  for (const std::string& json : readings) {
    const long seq = Seq(json);
    if (seq <= highest) {
      EXPECT_TRUE(Resent(json)) << "number " << seq << " again, unflagged";
    } else {
      EXPECT_EQ(seq, highest + 1) << "numbers missing before " << seq;
      highest = seq;
    }
    seen.insert(seq);
  }
  EXPECT_GT(highest, first);
  EXPECT_EQ(static_cast<long>(seen.size()), highest - first + 1);
}

// A reading as the CSV history holds it: time, tank, seq, distance_ft, distance, unit, text,
// current_ma, percent, ...
std::map<long, std::vector<std::string>> CsvRows(const std::filesystem::path& folder, int tank) {
  std::map<long, std::vector<std::string>> rows;
  std::error_code none;
  for (const auto& entry : std::filesystem::directory_iterator(folder, none)) {
    if (!entry.path().filename().string().starts_with("tank-" + std::to_string(tank) + "-"))
      continue;
    for (const std::string& line : FileLines(entry.path())) {
      std::vector<std::string> fields;
      std::istringstream in(line);
      for (std::string f; std::getline(in, f, ',');)
        fields.push_back(f);
      if (fields.size() < 9 || fields[0] == "time") continue;
      rows[std::stol(fields[2])] = fields;
    }
  }
  return rows;
}

class ServeEndToEnd : public ::testing::Test {
 protected:
  ServeEndToEnd()
      : dir_(std::filesystem::temp_directory_path() /
             ("tv-serve-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "work");
  }
  ~ServeEndToEnd() override {
    serve_.reset();
    subscriber_.reset();
    sensors_.clear();
    broker_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::filesystem::path work() const { return dir_ / "work"; }
  std::filesystem::path subOut() const { return dir_ / "sub.out"; }
  std::filesystem::path serveErr() const { return dir_ / "serve.err"; }

  void Sensors(int tanks) {
    WriteStore(work(), tanks);
    for (int k = 1; k <= tanks; ++k) {
      sensors_.push_back(std::make_unique<Process>(
          std::vector<std::string>{kSim, "--model", "radar", "--link",
                                   (work() / "ports" / ("COM" + std::to_string(k))).string()},
          work(), dir_ / "sim.out"));
    }
    ASSERT_TRUE(WaitFor(10, [&] {
      for (int k = 1; k <= tanks; ++k) {
        if (!std::filesystem::is_symlink(work() / "ports" / ("COM" + std::to_string(k))))
          return false;
      }
      return true;
    }));
  }

  void StartBroker(const std::string& user = {}, const std::string& password = {}) {
    if (!broker_) broker_ = std::make_unique<Broker>(dir_ / "broker", FreePort(), user, password);
    broker_->start();
  }

  // A persistent session: what arrives while it is away waits for it at the broker.
  void Subscribe() {
    subscriber_ = std::make_unique<Process>(
        std::vector<std::string>{kSub, "-h", "127.0.0.1", "-p", std::to_string(broker_->port()),
                                 "-c", "-i", "tvtest-sub", "-q", "1", "-v", "-t", kPrefix + "/#"},
        dir_, subOut());
  }

  void Serve(int port, std::vector<std::string> extra = {}, std::vector<std::string> env = {}) {
    std::vector<std::string> argv{kCli,
                                  "serve",
                                  "--mqtt",
                                  "mqtt://127.0.0.1:" + std::to_string(port),
                                  "--topic-prefix",
                                  kPrefix,
                                  "--csv",
                                  (work() / "csv").string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    serve_ = std::make_unique<Process>(argv, work(), serveErr(), env);
  }

  // A simulator with these options on ports/COM1 (its output in sim.out); false when its link
  // does not appear.
  bool SimulateCom1(std::vector<std::string> options) {
    const auto port = work() / "ports" / "COM1";
    options.insert(options.begin(), kSim);
    options.insert(options.end(), {"--link", port.string()});
    sensors_.push_back(std::make_unique<Process>(options, work(), dir_ / "sim.out"));
    return WaitFor(10, [&] { return std::filesystem::is_symlink(port); });
  }

  // serve --once --fast with CSV history, to its end; its exit status.
  int ServeOnceFast() {
    Process serve(
        {kCli, "serve", "--csv", (work() / "csv").string(), "--once", "--timeout", "60", "--fast"},
        work(), serveErr());
    return serve.stop(0);
  }

  std::string ServeLog() const {
    std::string all;
    for (const auto& l : FileLines(serveErr()))
      all += l + "\n";
    return all;
  }

  // Each tank's readings, at least `n` of them, within `seconds`.
  bool AwaitReadings(int tanks, std::size_t n, double seconds) {
    return WaitFor(seconds, [&] {
      const auto all = Messages(subOut());
      for (int k = 0; k < tanks; ++k) {
        if (Readings(all, k).size() < n) return false;
      }
      return true;
    });
  }

  std::filesystem::path dir_;
  std::unique_ptr<Broker> broker_;
  std::vector<std::unique_ptr<Process>> sensors_;
  std::unique_ptr<Process> subscriber_;
  std::unique_ptr<Process> serve_;
};

// Two simulated radars published on the documented topics; the broker stopped for ten seconds
// and started again: every number arrives, in order, repeats only flagged; the CSV history
// holds the same readings; a stop says "offline".
TEST_F(ServeEndToEnd, TwoSensorsThroughABrokerOutageWithoutLossOrDisorder) {
  Sensors(2);
  StartBroker();
  Subscribe();
  Serve(broker_->port());
  ASSERT_TRUE(AwaitReadings(2, 3, 60)) << ServeLog();

  auto all = Messages(subOut());
  EXPECT_EQ(Last(all, kPrefix + "/state"), "online");
  const std::string time = "\"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z\"";
  const std::regex reading(
      "\\{\"tank\":[01],\"stream\":\"[0-9a-f]{16}\",\"seq\":[0-9]+,\"time\":" + time +
      ",\"quality\":\"good\",\"distance\":\\{\"feet\":[0-9.e+-]+,\"value\":[0-9.e+-]+,"
      "\"unit\":\"Feet\",\"unit_code\":44,\"text\":\"Distance to target: [^\"]+\"\\},"
      "\"distance_time\":" +
      time + ",\"current_ma\":[0-9.e+-]+,\"percent\":[0-9.e+-]+,\"current_time\":" + time +
      ",\"alarms\":\\{[a-z_\":,]+\\},\"status\":\\{\"text\":\"Success\","
      "\"response_code\":0,\"device_status\":0\\}\\}");
  for (int k = 0; k < 2; ++k) {
    const std::string t = kPrefix + "/" + std::to_string(k);
    EXPECT_EQ(Last(all, t + "/state"), "polling");
    EXPECT_NE(Last(all, t + "/identity").find("\"model\":\"radar\""), std::string::npos);
    // The sensor's texts as the panel shows them, without padding.
    EXPECT_NE(Last(all, t + "/identity").find("\"tag\":\"LT-101\",\"long_tag\":\"Tankvista "),
              std::string::npos)
        << Last(all, t + "/identity");
    EXPECT_NE(Last(all, t + "/config").find("\"damping_s\":5"), std::string::npos);
    for (const std::string& json : Readings(all, k))
      EXPECT_TRUE(std::regex_match(json, reading)) << json;
  }

  broker_->stop();
  std::this_thread::sleep_for(std::chrono::seconds(10));
  StartBroker();
  ASSERT_TRUE(WaitFor(40, [&] {
    return ServeLog().find("broker: connected", ServeLog().find("connection lost")) !=
           std::string::npos;
  })) << ServeLog();
  const std::size_t before = Readings(Messages(subOut()), 0).size();
  ASSERT_TRUE(AwaitReadings(2, before + 3, 20)) << ServeLog();
  EXPECT_EQ(serve_->stop(SIGTERM), 0) << ServeLog();
  EXPECT_TRUE(
      WaitFor(10, [&] { return Last(Messages(subOut()), kPrefix + "/state") == "offline"; }));
  // No tank is left saying it polls.
  for (int k = 0; k < 2; ++k)
    EXPECT_EQ(Last(Messages(subOut()), kPrefix + "/" + std::to_string(k) + "/state"), "offline");

  all = Messages(subOut());
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE("tank " + std::to_string(k));
    const auto readings = Readings(all, k);
    ExpectInOrderWithoutLossOrUnflaggedRepeat(readings, 1);
    const auto rows = CsvRows(work() / "csv", k);
    for (const std::string& json : readings) {
      const auto row = rows.find(Seq(json));
      ASSERT_NE(row, rows.end()) << "no CSV row for " << json;
      const auto& f = row->second;
      EXPECT_EQ("\"" + f[0] + "\"", Field(json, "time"));
      EXPECT_EQ(f[3], Field(json, "feet"));
      EXPECT_EQ(f[7], Field(json, "current_ma"));
      EXPECT_EQ(f[8], Field(json, "percent"));
    }
  }
}

// A tank set up with the command line: the service publishes its level and volume with each
// reading, keeps its alarm retained with the time it was raised, logs the alarm and writes the
// contents to the CSV history.
TEST_F(ServeEndToEnd, ATanksContentsAndAlarmsArePublishedRetainedAndLogged) {
  Sensors(1);
  Process set({kCli, "tank", "set", "0", "--shape", "vertical-cylinder", "--height", "30ft",
               "--diameter", "10ft", "--alarm-high-level", "5ft"},
              work(), dir_ / "tank.out");
  ASSERT_EQ(set.stop(0), 0);
  StartBroker();
  Subscribe();
  Serve(broker_->port());
  ASSERT_TRUE(AwaitReadings(1, 2, 60)) << ServeLog();
  ASSERT_TRUE(WaitFor(10, [&] { return !Last(Messages(subOut()), kPrefix + "/0/alarm").empty(); }));
  EXPECT_EQ(serve_->stop(SIGTERM), 0) << ServeLog();

  const auto all = Messages(subOut());
  const std::regex contents(
      ".*\"distance\":\\{\"feet\":([0-9.e+-]+),.*\"level\":([0-9.e+-]+),\"level_unit\":\"ft\","
      "\"volume\":([0-9.e+-]+),\"volume_unit\":\"gal\",\"mass\":null,\"mass_unit\":\"lb\","
      "\"tank_alarms\":\\[\"high-level\"\\],\"inventory_note\":\"[^\"]+\"\\}");
  for (const std::string& json : Readings(all, 0)) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(json, m, contents)) << json;
    EXPECT_NEAR(std::stod(m[2]), 30 - std::stod(m[1]), 1e-4);
    EXPECT_NEAR(std::stod(m[3]), std::stod(m[2]) * 25 * 3.14159265 * 7.480519, 0.05);
  }
  const std::string alarm = Last(all, kPrefix + "/0/alarm");
  // The level switch turns on the low limit too, 0 ft unless set.
  EXPECT_TRUE(std::regex_match(
      alarm,
      std::regex("\\{\"tank\":0,\"active\":\\[\"high-level\"\\],\"alarms\":\\[\\{\"name\":"
                 "\"high-level\",\"title\":\"High level\",\"active\":true,\"limit\":5,"
                 "\"unit\":\"ft\",\"raised\":\"[-0-9T:.]+Z\",\"cleared\":null\\},"
                 "\\{\"name\":\"low-level\",[^}]+\"active\":false,\"limit\":0,[^}]+\\}\\]\\}")))
      << alarm;
  EXPECT_TRUE(std::regex_search(
      ServeLog(), std::regex("tank 0: High level alarm raised: [0-9.]+ ft \\(limit 5 ft\\)")))
      << ServeLog();
  const auto rows = CsvRows(work() / "csv", 0);
  ASSERT_FALSE(rows.empty());
  const auto& f = rows.begin()->second;
  ASSERT_GE(f.size(), 31u);
  EXPECT_EQ(f[24], "ft");
  EXPECT_EQ(f[26], "gal");
  EXPECT_EQ(f[29], "high-level");
}

// No broker when the service starts: it polls and stores anyway. Killed outright, its outbox
// keeps the readings; started again with the broker there, it sends them, oldest first, and
// the numbers go on from where they were.
TEST_F(ServeEndToEnd, AnUnreachableBrokerThenAKilledServiceLoseNothing) {
  Sensors(1);
  const int port = FreePort();
  Serve(port);
  ASSERT_TRUE(WaitFor(60, [&] { return CsvRows(work() / "csv", 0).size() >= 3; })) << ServeLog();
  EXPECT_NE(ServeLog().find("broker: cannot connect: Connection refused"), std::string::npos)
      << ServeLog();
  EXPECT_EQ(serve_->stop(SIGKILL), -SIGKILL);
  // Each reading goes into the outbox before its CSV row.
  const long rows = static_cast<long>(CsvRows(work() / "csv", 0).size());
  long stored = 0;
  {
    Outbox outbox(work() / "outbox.db");
    stored = outbox.Count();
  }
  EXPECT_GE(stored, rows);
  EXPECT_LE(stored, rows + 1);

  broker_ = std::make_unique<Broker>(dir_ / "broker", port);
  broker_->start();
  Subscribe();
  Serve(port);
  ASSERT_TRUE(AwaitReadings(1, static_cast<std::size_t>(stored) + 2, 60)) << ServeLog();
  EXPECT_EQ(serve_->stop(SIGTERM), 0) << ServeLog();
  const auto readings = Readings(Messages(subOut()), 0);
  ExpectInOrderWithoutLossOrUnflaggedRepeat(readings, 1);
  EXPECT_EQ(Seq(readings.back()), static_cast<long>(readings.size()));
}

// A password the broker does not take: said plainly (the password itself never), polling and
// the CSV history go on, the readings wait in the outbox.
TEST_F(ServeEndToEnd, AWrongPasswordIsAClearErrorAndPollingGoesOn) {
  Sensors(1);
  StartBroker("plant", "right-one");
  const std::string wrong = "wr0ng-Secret";
  Serve(broker_->port(), {"--mqtt-user", "plant"}, {"TANKVISTA_MQTT_PASSWORD=" + wrong});
  ASSERT_TRUE(WaitFor(60, [&] { return CsvRows(work() / "csv", 0).size() >= 3; })) << ServeLog();
  EXPECT_EQ(serve_->stop(SIGTERM), 0);
  const std::string log = ServeLog();
  EXPECT_NE(log.find("broker: cannot connect: the broker refused the connection: Connection "
                     "Refused: not authorised."),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find(wrong), std::string::npos) << log;
  EXPECT_NE(log.find("tank 0: state: polling"), std::string::npos) << log;
  Outbox outbox(work() / "outbox.db");
  EXPECT_GE(outbox.Count(), 3);
}

// Runs openssl with its arguments in `dir`; true when it succeeded.
bool OpenSsl(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv{TANKVISTA_OPENSSL};
  argv.insert(argv.end(), args.begin(), args.end());
  return Process(argv, dir, dir / "openssl.log").stop(0) == 0;
}

// A certificate authority of its own and a certificate it signed for "localhost".
void MakeCertificates(const std::filesystem::path& dir, const std::string& ca) {
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(OpenSsl(dir, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                            "/CN=" + ca, "-keyout", ca + ".key", "-out", ca + ".crt"}));
  std::ofstream(dir / "san.cnf") << "subjectAltName=DNS:localhost\n";
  ASSERT_TRUE(OpenSsl(dir, {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost",
                            "-keyout", "server.key", "-out", "server.csr"}));
  ASSERT_TRUE(
      OpenSsl(dir, {"x509", "-req", "-in", "server.csr", "-CA", ca + ".crt", "-CAkey", ca + ".key",
                    "-CAcreateserial", "-days", "2", "-extfile", "san.cnf", "-out", "server.crt"}));
}

// mqtts: the broker's certificate is checked against the authority given; a broker signed by
// another gets no connection (and so no password).
TEST_F(ServeEndToEnd, MqttsConnectsOnlyToABrokerTheGivenAuthoritySigned) {
  const auto certs = dir_ / "certs";
  MakeCertificates(certs, "plant-ca");
  ASSERT_TRUE(
      OpenSsl(certs, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                      "/CN=other-ca", "-keyout", "other-ca.key", "-out", "other-ca.crt"}));
  Sensors(1);
  const int port = FreePort();
  broker_ = std::make_unique<Broker>(dir_ / "broker", port, "", "",
                                     "cafile " + (certs / "plant-ca.crt").string() + "\ncertfile " +
                                         (certs / "server.crt").string() + "\nkeyfile " +
                                         (certs / "server.key").string() + "\n");
  broker_->start();
  const std::string url = "mqtts://localhost:" + std::to_string(port);

  serve_ =
      std::make_unique<Process>(std::vector<std::string>{kCli, "serve", "--mqtt", url, "--ca-file",
                                                         (certs / "other-ca.crt").string()},
                                work(), serveErr());
  EXPECT_TRUE(WaitFor(10, [&] {
    return ServeLog().find("broker: cannot connect: TLS failed (OpenSSL Error") !=
           std::string::npos;
  })) << ServeLog();
  EXPECT_NE(ServeLog().find("certificate verify failed"), std::string::npos) << ServeLog();
  EXPECT_EQ(serve_->stop(SIGTERM), 0);
  EXPECT_EQ(ServeLog().find("broker: connected"), std::string::npos) << ServeLog();

  std::filesystem::remove(serveErr());
  serve_ =
      std::make_unique<Process>(std::vector<std::string>{kCli, "serve", "--mqtt", url, "--ca-file",
                                                         (certs / "plant-ca.crt").string()},
                                work(), serveErr());
  EXPECT_TRUE(WaitFor(10, [&] {
    return ServeLog().find("broker: connected") != std::string::npos;
  })) << ServeLog();
  EXPECT_EQ(serve_->stop(SIGTERM), 0);
}

struct BadStart {
  std::vector<std::string> args;
  std::vector<std::string> env;
  int exitCode;
  const char* says;
};

TEST_F(ServeEndToEnd, BadStartsAreRefusedWithTheReason) {
  const BadStart cases[] = {
      {{"serve", "--mqtt", "tcp://x"}, {}, 2, "--mqtt must begin with mqtt:// or mqtts://"},
      {{"serve", "--mqtt-password", "x"}, {}, 2, "TANKVISTA_MQTT_PASSWORD"},
      {{"serve", "--mqtt", "mqtt://127.0.0.1"},
       {"TANKVISTA_MQTT_PASSWORD=x"},
       2,
       "TANKVISTA_MQTT_PASSWORD is set but --mqtt-user is not"},
      {{"serve", "--mqtt", "mqtts://127.0.0.1", "--ca-file", "/nonexistent/ca.crt"},
       {},
       2,
       "cannot read the CA file /nonexistent/ca.crt"},
      {{"serve", "--csv", "/proc/tankvista-csv"}, {}, 5, "csv: cannot use the folder"},
  };
  for (const BadStart& c : cases) {
    std::vector<std::string> argv{kCli};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto out = dir_ / "bad.out";
    std::filesystem::remove(out);
    Process p(argv, work(), out, c.env);
    EXPECT_EQ(p.stop(0), c.exitCode) << c.says;
    std::string text;
    for (const auto& l : FileLines(out))
      text += l + "\n";
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
  }
}

// --fast reaches every tank: the sensor is asked for command 3, and the reading is kept.
TEST_F(ServeEndToEnd, FastPollsTheTanksWithCommandThree) {
  WriteStore(work(), 1);
  ASSERT_TRUE(SimulateCom1({"--model", "radar", "--verbose"}));
  ASSERT_EQ(ServeOnceFast(), 0) << ServeLog();
  std::string sim;
  for (const auto& l : FileLines(dir_ / "sim.out"))
    sim += l + "\n";
  EXPECT_NE(sim.find("cmd 3 (read dynamic variables"), std::string::npos) << sim;
  EXPECT_FALSE(CsvRows(work() / "csv", 0).empty()) << ServeLog();
}

// Two tanks whose rows name one port take turns on it: both are read, and the service says so.
TEST_F(ServeEndToEnd, TanksOnOnePortShareIt) {
  WriteStore(work(), 2, true);
  ASSERT_TRUE(SimulateCom1({"--sensor", "radar:1", "--sensor", "ultrasonic:2"}));
  ASSERT_EQ(ServeOnceFast(), 0) << ServeLog();
  const std::string log = ServeLog();
  EXPECT_NE(log.find("COM1 open, polling address 1"), std::string::npos) << log;
  EXPECT_NE(log.find("COM1 open, polling address 2"), std::string::npos) << log;
  EXPECT_FALSE(CsvRows(work() / "csv", 0).empty()) << log;
  EXPECT_FALSE(CsvRows(work() / "csv", 1).empty()) << log;
}

std::chrono::system_clock::time_point TimeOf(const std::string& json) {
  std::tm t{};
  int ms = 0;
  const std::string iso = Field(json, "time");
  std::sscanf(iso.c_str(), "\"%d-%d-%dT%d:%d:%d.%dZ\"", &t.tm_year, &t.tm_mon, &t.tm_mday,
              &t.tm_hour, &t.tm_min, &t.tm_sec, &ms);
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  return std::chrono::system_clock::from_time_t(::timegm(&t)) + std::chrono::milliseconds(ms);
}

// The longest time between two readings in a row, in seconds.
double LongestGap(const std::vector<std::string>& readings) {
  double gap = 0;
  for (std::size_t i = 1; i < readings.size(); ++i)
    gap = std::max(
        gap, std::chrono::duration<double>(TimeOf(readings[i]) - TimeOf(readings[i - 1])).count());
  return gap;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

// The working directory on a full disk for a while, the connection healthy all along: once
// there is room again the readings kept in memory go out, and the live ones after them, every
// number in order, without a reconnection.
TEST_F(ServeEndToEnd, AFullDiskHoldsReadingsInMemoryAndPublishingResumesByItself) {
  SmallDisk disk(work(), 2 * 1024 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  Sensors(1);
  StartBroker();
  Subscribe();
  Serve(broker_->port());
  ASSERT_TRUE(AwaitReadings(1, 3, 60)) << ServeLog();
  disk.fill();
  std::this_thread::sleep_for(std::chrono::seconds(6));
  disk.free();
  const std::size_t before = Readings(Messages(subOut()), 0).size();
  ASSERT_TRUE(AwaitReadings(1, before + 8, 30)) << ServeLog();
  EXPECT_EQ(serve_->stop(SIGTERM), 0) << ServeLog();
  const auto readings = Readings(Messages(subOut()), 0);
  ExpectInOrderWithoutLossOrUnflaggedRepeat(readings, 1);
  EXPECT_LT(LongestGap(readings), 3.0);
  const std::string log = ServeLog();
  EXPECT_EQ(Count(log, "broker: connected"), 1u) << log;
  EXPECT_EQ(Count(log, "readings wait in memory"), 1u) << log;
  EXPECT_EQ(Count(log, "outbox: writable again"), 1u) << log;
}

// The outbox made immutable for a while: no reading is lost or left unnumbered, in the broker
// or in the CSV history, and the log says what happened, once.
TEST_F(ServeEndToEnd, AnOutboxThatCannotBeWrittenLosesNoReading) {
  Sensors(1);
  StartBroker();
  Subscribe();
  Serve(broker_->port());
  ASSERT_TRUE(AwaitReadings(1, 3, 60)) << ServeLog();
  const auto outbox = work() / "outbox.db";
  const auto wal = work() / "outbox.db-wal";
  for (const auto& f : {outbox, wal}) {
    if (const std::string why = SetImmutable(f, true); !why.empty()) GTEST_SKIP() << why;
  }
  std::this_thread::sleep_for(std::chrono::seconds(6));
  for (const auto& f : {outbox, wal})
    SetImmutable(f, false);
  const std::size_t before = Readings(Messages(subOut()), 0).size();
  ASSERT_TRUE(AwaitReadings(1, before + 8, 30)) << ServeLog();
  EXPECT_EQ(serve_->stop(SIGTERM), 0) << ServeLog();
  const auto readings = Readings(Messages(subOut()), 0);
  ExpectInOrderWithoutLossOrUnflaggedRepeat(readings, 1);
  EXPECT_LT(LongestGap(readings), 3.0);
  const auto rows = CsvRows(work() / "csv", 0);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.begin()->first, 1) << "a CSV row without its number";
  EXPECT_EQ(static_cast<std::size_t>(rows.rbegin()->first), rows.size()) << "CSV rows lost";
  const std::string log = ServeLog();
  EXPECT_EQ(Count(log, "readings wait in memory"), 1u) << log;
  EXPECT_EQ(Count(log, "outbox: writable again"), 1u) << log;
}

// A damaged outbox is kept aside and a new stream begun, the service polls and publishes; a
// deleted one comes back as a new stream too: its numbers start again at 1 and a consumer sees
// they are not the old ones.
TEST_F(ServeEndToEnd, ADamagedOrDeletedOutboxStartsANewStreamInsteadOfStoppingTheService) {
  Sensors(1);
  StartBroker();
  Subscribe();
  std::ofstream(work() / "outbox.db") << std::string(3000, '#');
  Serve(broker_->port());
  ASSERT_TRUE(AwaitReadings(1, 2, 60)) << ServeLog();
  EXPECT_EQ(serve_->stop(SIGTERM), 0) << ServeLog();
  EXPECT_NE(ServeLog().find("outbox: outbox.db cannot be read"), std::string::npos) << ServeLog();
  bool kept = false;
  for (const auto& e : std::filesystem::directory_iterator(work()))
    kept = kept || e.path().filename().string().starts_with("outbox.db.damaged-");
  EXPECT_TRUE(kept);
  const std::string first = Field(Readings(Messages(subOut()), 0).front(), "stream");
  EXPECT_EQ(first.size(), 18u) << first;  // 16 digits in quotes

  std::filesystem::remove(work() / "outbox.db");
  const std::size_t before = Readings(Messages(subOut()), 0).size();
  Serve(broker_->port());
  ASSERT_TRUE(AwaitReadings(1, before + 2, 60)) << ServeLog();
  EXPECT_EQ(serve_->stop(SIGTERM), 0);
  const std::string again = Readings(Messages(subOut()), 0)[before];
  EXPECT_NE(Field(again, "stream"), first);
  EXPECT_EQ(Seq(again), 1);
}

// conf.dat lost its count (damaged, made anew with the first-run settings): the service still
// polls every tank tank.dat holds, and says so.
TEST_F(ServeEndToEnd, ADamagedConfDatNeverShrinksThePlant) {
  Sensors(3);
  std::ofstream(work() / "conf.dat", std::ios::trunc) << "not a database";
  ASSERT_EQ(ServeOnceFast(), 0) << ServeLog();
  const std::string log = ServeLog();
  EXPECT_NE(log.find("store: conf.dat could not be read"), std::string::npos) << log;
  EXPECT_NE(log.find("store: conf.dat counts 1 tank but tank.dat holds 3; polling all 3"),
            std::string::npos)
      << log;
  for (int k = 0; k < 3; ++k)
    EXPECT_FALSE(CsvRows(work() / "csv", k).empty()) << "tank " << k << " was not polled";
}

}  // namespace
}  // namespace tv::test
