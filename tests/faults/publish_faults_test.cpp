// The faults of the machine under the publishing, one row each: a tank polls a simulated radar
// under virtual time, its readings go to a broker the test plays (acknowledging all it gets)
// through the outbox, and to the CSV history; the fault is put on the disk, taken away again,
// and publishing must come back by itself, without a reconnection, with every reading numbered
// once and none lost or repeated (or, where the CSV history's own disk was full, each row whole
// and the gap said). Full disks are small tmpfs mounts; the rows skip where the test may not
// mount or set the immutable flag.

#include <gtest/gtest.h>

#include <regex>

#include "event/wall_clock.h"
#include "publish/publish_test_support.h"
#include "publish/publishing.h"
#include "support/disk_faults.h"
#include "support/wall_time.h"
#include "tank/tank_scenario.h"

namespace tv::test {
namespace {

namespace fs = std::filesystem;

constexpr int kFaultMs = 20'000;
constexpr int kStepMs = 50;

std::int64_t Number(const std::string& text, const std::string& key) {
  std::smatch m;
  if (!std::regex_search(text, m, std::regex("\"" + key + "\":([0-9]+)"))) return -1;
  return std::stoll(m[1]);
}

std::string Text(const std::string& json, const std::string& key) {
  std::smatch m;
  if (!std::regex_search(json, m, std::regex("\"" + key + "\":\"([^\"]*)\""))) return {};
  return m[1];
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  for (const char c : line) {
    if (c == ',') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(field);
  return fields;
}

// Where the fault goes.
enum class Fault { FullDiskUnderAll, ImmutableOutbox, FullDiskUnderCsvAlone };

struct Row {
  const char* name;
  Fault fault;
  bool broker;
  // The broker away for a while first: the fault comes while the backlog drains.
  bool backlog = false;
};

std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << r.name;
}

class Bench {
 public:
  explicit Bench(const Row& row) : dir_("publish-faults"), scenario_(RadarSensor()), row_(row) {
    const bool smallDisk = row.fault != Fault::ImmutableOutbox;
    if (smallDisk) disk_ = std::make_unique<SmallDisk>(dir_.path() / "disk");
    const fs::path onDisk = smallDisk ? dir_.path() / "disk" : dir_.path();
    PublishingOptions o;
    o.topicPrefix = "plant";
    o.outboxFile = (row.fault == Fault::FullDiskUnderCsvAlone ? dir_.path() : onDisk) / "outbox.db";
    o.csvFolder = (row.fault == Fault::ImmutableOutbox ? dir_.path() : onDisk) / "csv";
    std::unique_ptr<BrokerLink> link;
    if (row.broker) {
      o.broker = BrokerOptions{};
      auto owned = std::make_unique<FakeLink>(scenario_.scheduler);
      link_ = owned.get();
      link = std::move(owned);
    }
    options_ = o;
    if (disk_ && !disk_->mounted()) return;
    publishing_ = std::make_unique<Publishing>(
        scenario_.scheduler, o, SchedulerWallClock(scenario_.scheduler, At()),
        [this](const std::string& l) { log_.push_back(l); }, std::move(link));
    publishing_->watch(*scenario_.tank);
    publishing_->start();
    if (link_ != nullptr) link_->accept();
  }
  ~Bench() {
    if (row_.fault == Fault::ImmutableOutbox) Clear();
    publishing_.reset();
  }

  // Why the row cannot run here, or empty.
  std::string Skip() const { return disk_ && !disk_->mounted() ? disk_->why() : std::string(); }

  // Virtual time on, the broker acknowledging all it gets and taking every connection asked.
  void Run(int ms) {
    for (int t = 0; t < ms; t += kStepMs) {
      scenario_.scheduler.advance(kStepMs);
      if (link_ == nullptr || away_) continue;
      if (link_->pending) link_->accept();
      link_->ackAll();
    }
  }
  // The broker gone: the connection drops, a new one is not taken until Back().
  void Away() {
    away_ = true;
    link_->drop();
  }
  void Back() { away_ = false; }

  // The fault on; empty when it is, else why not.
  std::string Inject() {
    switch (row_.fault) {
      case Fault::ImmutableOutbox:
        for (const fs::path& f : OutboxFiles()) {
          if (std::string why = SetImmutable(f, true); !why.empty()) return why;
        }
        return {};
      default:
        disk_->fill();
        return {};
    }
  }
  void Clear() {
    if (row_.fault == Fault::ImmutableOutbox) {
      for (const fs::path& f : OutboxFiles())
        SetImmutable(f, false);
    } else {
      disk_->free();
    }
  }

  TankScenario& scenario() { return scenario_; }
  FakeLink* link() { return link_; }
  Publishing& publishing() { return *publishing_; }
  const std::vector<std::string>& log() const { return log_; }
  std::size_t Said(const std::string& text) const {
    std::size_t n = 0;
    for (const std::string& l : log_)
      n += l.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
  std::vector<std::string> CsvLines() const {
    std::vector<std::string> lines;
    for (const auto& e : fs::directory_iterator(*options_.csvFolder)) {
      const auto part = FileLines(e.path());
      lines.insert(lines.end(), part.begin(), part.end());
    }
    return lines;
  }

 private:
  std::vector<fs::path> OutboxFiles() const {
    fs::path wal = options_.outboxFile;
    wal += "-wal";
    return {options_.outboxFile, wal};
  }

  TempFolder dir_;
  std::unique_ptr<SmallDisk> disk_;
  TankScenario scenario_;
  Row row_;
  FakeLink* link_ = nullptr;
  bool away_ = false;
  PublishingOptions options_;
  std::unique_ptr<Publishing> publishing_;
  std::vector<std::string> log_;
};

class PublishFaults : public ::testing::TestWithParam<Row> {};

TEST_P(PublishFaults, PublishingComesBackByItselfAndEveryReadingIsNumberedOnce) {
  const Row& row = GetParam();
  Bench bench(row);
  if (!bench.Skip().empty()) GTEST_SKIP() << bench.Skip();
  bench.scenario().StartAndLoad();
  bench.Run(5'000);
  if (row.backlog) {
    bench.Away();
    bench.Run(10'000);
  }
  if (const std::string why = bench.Inject(); !why.empty()) GTEST_SKIP() << why;
  bench.Back();
  bench.Run(kFaultMs);
  bench.Clear();
  bench.Run(10'000);

  if (row.broker) {
    FakeLink& link = *bench.link();
    EXPECT_EQ(link.attempts.size(), row.backlog ? 2u : 1u) << "publishing needed a new connection";
    // After the outage, what was handed out before it goes again, flagged.
    std::vector<std::string> readings;
    for (const std::string& json : link.readings()) {
      if (json.find("\"resent\":true") == std::string::npos) readings.push_back(json);
    }
    ASSERT_GT(readings.size(), 30u);
    // Every number once, in order; the times run on without a hole the fault made.
    std::int64_t seq = 0;
    std::string time;
    for (const std::string& json : readings) {
      EXPECT_EQ(Number(json, "seq"), seq + 1) << json;
      seq = Number(json, "seq");
      EXPECT_EQ(Text(json, "stream"), bench.publishing().stream());
    }
    const auto last = readings.back();
    EXPECT_GE(Text(last, "time"), "2026-12-13T10:30:34") << "the readings stopped: " << last;
    EXPECT_EQ(bench.publishing().brokerStatus()->backlog, 0);
    EXPECT_EQ(bench.Said("wait in memory"), 1u);
    EXPECT_EQ(bench.Said("writable again"), 1u);
  }

  // Each CSV row whole: as many fields as the header, a time, a number; numbered without a
  // hole where the CSV history's disk had room all along.
  const auto lines = bench.CsvLines();
  ASSERT_GT(lines.size(), 10u);
  const std::size_t fields = Split(lines.front()).size();
  std::int64_t seq = 0;
  for (const std::string& line : lines) {
    const auto f = Split(line);
    ASSERT_EQ(f.size(), fields) << line;
    if (f[0] == "time") continue;
    EXPECT_TRUE(f[0].starts_with("2026-12-13T")) << line;
    const std::int64_t n = std::stoll(f[2]);
    if (row.fault == Fault::ImmutableOutbox) {
      EXPECT_EQ(n, seq + 1) << line;
    } else {
      EXPECT_GT(n, seq) << line;
    }
    seq = n;
  }
  if (row.fault != Fault::ImmutableOutbox) {
    EXPECT_EQ(bench.Said("csv: cannot write"), 1u);
    EXPECT_EQ(bench.Said("csv: writing"), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Disk, PublishFaults,
    ::testing::Values(Row{"FullDiskUnderOutboxAndCsv", Fault::FullDiskUnderAll, true},
                      Row{"FullDiskWhileTheBacklogDrains", Fault::FullDiskUnderAll, true, true},
                      Row{"OutboxMadeImmutable", Fault::ImmutableOutbox, true},
                      Row{"FullDiskUnderTheCsvHistoryAlone", Fault::FullDiskUnderCsvAlone, false}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tv::test
