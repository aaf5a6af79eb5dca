#include "publish/publishing.h"

#include <gtest/gtest.h>

#include "event/wall_clock.h"
#include "publish_test_support.h"
#include "support/wall_time.h"
#include "tank/tank_scenario.h"

namespace tv {
namespace {

using test::At;
using test::FakeLink;
using test::TankScenario;
using test::TempFolder;

struct Recorded : ReadingSink {
  void reading(const Reading& r) override { readings.push_back(r); }
  void tankState(int tankId, TankState state) override {
    states.push_back(std::to_string(tankId) + " " + std::string(TankStateName(state)));
  }
  std::vector<Reading> readings;
  std::vector<std::string> states;
};

// The tank polling a simulated radar, its publishing fed to a broker the test plays.
struct PublishingFixture : ::testing::Test {
  PublishingFixture() : dir("publishing"), scenario(test::RadarSensor()) {}

  std::unique_ptr<Publishing> Make(bool broker, std::filesystem::path outbox = {}) {
    PublishingOptions o;
    o.topicPrefix = "plant";
    o.outboxFile = outbox.empty() ? dir.path() / "outbox.db" : outbox;
    o.csvFolder = dir.path() / "csv";
    std::unique_ptr<BrokerLink> owned;
    if (broker) {
      o.broker = BrokerOptions{};
      auto fake = std::make_unique<FakeLink>(scenario.scheduler);
      link = fake.get();
      owned = std::move(fake);
    }
    auto p = std::make_unique<Publishing>(
        scenario.scheduler, o, SchedulerWallClock(scenario.scheduler, At()),
        [this](const std::string& l) { log.push_back(l); }, std::move(owned));
    p->addSink(sink);
    return p;
  }

  TempFolder dir;
  TankScenario scenario;
  FakeLink* link = nullptr;
  Recorded sink;
  std::vector<std::string> log;
};

// A port that stays away is tried again and again; its state is said once, not at every try.
TEST_F(PublishingFixture, ATanksStateIsPassedOnWhenItChangesOnly) {
  auto publishing = Make(true);
  publishing->start();
  link->accept();
  for (int i = 0; i < 3; ++i)
    publishing->reportState(4, TankState::PortError);
  publishing->reportState(4, TankState::Loading);
  publishing->reportState(4, TankState::PortError);
  EXPECT_EQ(sink.states, (std::vector<std::string>{"4 port-error", "4 loading", "4 port-error"}));
  std::size_t retained = 0;
  for (const auto& m : link->sent)
    retained += m.topic == "plant/4/state" ? 1 : 0;
  EXPECT_EQ(retained, 3u);
}

// A clean stop leaves no tank saying it polls: each tank's state becomes offline, then the
// service's.
TEST_F(PublishingFixture, AStopSaysOfflineForEveryTankAndThenForTheService) {
  auto publishing = Make(true);
  publishing->watch(*scenario.tank);
  publishing->start();
  link->accept();
  scenario.StartAndLoad();
  publishing->reportState(7, TankState::PortError);
  bool done = false;
  publishing->stop(3000, [&] { done = true; });
  std::vector<std::string> last;
  for (auto it = link->sent.rbegin(); it != link->sent.rend() && last.size() < 3; ++it)
    last.insert(last.begin(), it->topic + " " + it->payload);
  EXPECT_EQ(last, (std::vector<std::string>{"plant/1/state offline", "plant/7/state offline",
                                            "plant/state offline"}));
  link->ackAll();
  scenario.scheduler.advance(100);
  EXPECT_TRUE(done);
  EXPECT_EQ(sink.states.back(), "7 offline");
}

// Without a broker the outbox only numbers the readings; one that cannot be opened leaves the
// CSV history going, numbered in memory in a stream of its own, and the log says so. A broker
// cannot be fed without it.
TEST_F(PublishingFixture, AnOutboxThatCannotBeOpenedStopsOnlyTheBroker) {
  const auto nowhere = dir.path() / "no-such-folder" / "outbox.db";
  EXPECT_THROW(Make(true, nowhere), OutboxError);
  auto publishing = Make(false, nowhere);
  publishing->watch(*scenario.tank);
  scenario.StartAndLoad();
  scenario.scheduler.advance(3'000);
  ASSERT_GE(sink.readings.size(), 3u);
  for (std::size_t i = 0; i < sink.readings.size(); ++i) {
    EXPECT_EQ(sink.readings[i].sequence, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(sink.readings[i].stream, publishing->stream());
  }
  EXPECT_EQ(publishing->stream().size(), 16u);
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log[0].find("numbered in memory"), std::string::npos) << log[0];
}

// The CSV history switched on, moved and off while the broker's connection stays up.
TEST_F(PublishingFixture, TheCsvHistoryIsSwitchedWithoutTouchingTheBroker) {
  auto publishing = Make(true);
  publishing->watch(*scenario.tank);
  publishing->start();
  link->accept();
  scenario.StartAndLoad();
  publishing->setCsvFolder(dir.path() / "other");
  scenario.scheduler.advance(2'000);
  publishing->setCsvFolder(std::nullopt);
  const auto file = dir.path() / "other" / CsvHistory::FileName(1, At());
  const std::size_t rows = test::FileLines(file).size();
  EXPECT_GE(rows, 3u);
  scenario.scheduler.advance(2'000);
  EXPECT_EQ(test::FileLines(file).size(), rows);
  EXPECT_EQ(link->attempts.size(), 1u);
  EXPECT_EQ(link->disconnects, 0);
}

}  // namespace
}  // namespace tv
