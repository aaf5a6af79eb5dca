/*
 * Tests TankHistory, which listens to a TankController's distance and current events and stores
 * each reading in a ReadingHistory under the second given by a scheduler-driven wall clock. A
 * ViewWatch chained to the same events records what was shown and when. The tests then check that
 * each reading sits in the sample for its second and that the controller's own handlers still run.
 * They also check that a day of polling keeps only the last day, that a restart carries no old
 * value over, and that a destroyed history stops listening.
 */
#include "history/tank_history.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "event/event_chain.h"
#include "hart/hart_base.h"
#include "support/wall_time.h"
#include "tank_scenario.h"

namespace tv::test {
namespace {

// The start time is a whole second in Unix ms, so scheduler milliseconds map onto whole seconds.
constexpr std::int64_t kT0 = 1'797'000'000'000;

struct Seen {
  std::uint32_t second;
  float value;
};

// What the tank's view was shown, second by second, listened to beside it.
struct ViewWatch {
  // owner is given to Chain with each handler. Each lambda records the wall-clock second and the
  // value the controller's HART object holds when the event fires.
  explicit ViewWatch(TankScenario& s) : owner(std::make_shared<int>(0)) {
    const WallClock clock = SchedulerWallClock(s.scheduler, FromUnixMs(kT0));
    TankController& t = *s.tank;
    // The lambda captures the controller and the watch by reference, so the watch must not outlive
    // the scenario or be moved.
    Chain(t.onPVDistance, owner, [&t, clock, this] {
      distances.push_back(
          {static_cast<std::uint32_t>(UnixMs(clock()) / 1000), t.Get_HART().Get_PV()});
    });
    Chain(t.onPVCurrent, owner, [&t, clock, this] {
      currents.push_back(
          {static_cast<std::uint32_t>(UnixMs(clock()) / 1000), t.Get_HART().Get_PV_Current()});
    });
  }
  std::shared_ptr<const void> owner;
  std::vector<Seen> distances;
  std::vector<Seen> currents;
};

// The sample of `second`, or nullptr.
const TrendSample* At(const ReadingHistory& h, std::uint32_t second) {
  const auto [first, last] = h.Range(second, second);
  return first < last ? &h[first] : nullptr;
}

TEST(TankHistory, KeepsEveryReadingThePanelShowsAndLeavesThePanelItsOwn) {
  TankScenario s(RadarSensor());
  TankHistory history(*s.tank, SchedulerWallClock(s.scheduler, FromUnixMs(kT0)));
  ViewWatch view(s);
  s.StartAndLoad();
  s.scheduler.advance(10 * 60 * 1000);

  const ReadingHistory& h = history.readings();
  // Ten minutes of polling must give more than 250 readings of each kind.
  ASSERT_GT(view.distances.size(), 250u);
  ASSERT_GT(view.currents.size(), 250u);
  // The panel's own handler still ran for every reading.
  EXPECT_EQ(s.seen.pvReadings, static_cast<int>(view.distances.size()));
  EXPECT_EQ(s.seen.currentReadings, static_cast<int>(view.currents.size()));
  std::set<float> levels;
  for (const Seen& d : view.distances) {
    // Each distance shown must be in the sample for its second, with the same value and unit 44.
    const TrendSample* sample = At(h, d.second);
    ASSERT_NE(sample, nullptr) << d.second;
    EXPECT_EQ(sample->distance, d.value);
    EXPECT_EQ(sample->unit, 44);
    levels.insert(d.value);
  }
  for (const Seen& c : view.currents) {
    const TrendSample* sample = At(h, c.second);
    ASSERT_NE(sample, nullptr) << c.second;
    EXPECT_EQ(sample->currentMa, c.value);
  }
  // The simulated level moves.
  EXPECT_GT(levels.size(), 10u);
  // One sample for each second with a reading, no more.
  std::set<std::uint32_t> seconds;
  // The seconds of both lists are merged, since a distance and a current in one second share a
  // single sample.
  for (const auto* list : {&view.distances, &view.currents})
    for (const Seen& x : *list)
      seconds.insert(x.second);
  EXPECT_EQ(h.size(), seconds.size());
}

TEST(TankHistory, ADayAndAnHourOfPollingKeepsTheLastDayOnly) {
  TankScenario s(RadarSensor());
  TankHistory history(*s.tank, SchedulerWallClock(s.scheduler, FromUnixMs(kT0)));
  s.StartAndLoad();
  s.scheduler.advance((ReadingHistory::kDaySeconds + 3600) * 1000);
  const ReadingHistory& h = history.readings();
  // The current Unix second is the start plus the scheduler's elapsed milliseconds.
  const auto now = static_cast<std::uint32_t>((kT0 + s.scheduler.nowMs()) / 1000);
  // A reading every second: a sample for each second of the day.
  EXPECT_EQ(h.size(), static_cast<std::size_t>(ReadingHistory::kDaySeconds));
  // The newest sample is from this second or the one before.
  EXPECT_GE(h.newest().second, now - 1);
  // The oldest kept second is newest − 86,400 + 1, a full day and no more.
  EXPECT_EQ(h[0].second, h.newest().second - ReadingHistory::kDaySeconds + 1);
  EXPECT_EQ(h.bytesUsed(), ReadingHistory::kDaySeconds * sizeof(TrendSample));
}

TEST(TankHistory, APollingRestartCarriesNoOldValueIntoTheNewSamples) {
  TankScenario s(RadarSensor());
  TankHistory history(*s.tank, SchedulerWallClock(s.scheduler, FromUnixMs(kT0)));
  s.StartAndLoad();
  s.scheduler.advance(10'000);
  s.tank->Stop_Communication();
  s.scheduler.advance(60'000);
  // This is the sample count after 10 s of polling and a 60 s stop, before polling resumes.
  const std::size_t before = history.readings().size();
  s.tank->Start_Communication();
  s.scheduler.advance(20'000);
  const ReadingHistory& h = history.readings();
  ASSERT_GT(h.size(), before);
  // The sensor is known: its first reads after the start are the distance and then the current.
  const TrendSample& first = h[before];
  EXPECT_FALSE(std::isnan(first.distance) && std::isnan(first.currentMa));
  EXPECT_TRUE(std::isnan(first.distance) || std::isnan(first.currentMa));
}

TEST(TankHistory, GoneItNoLongerListensAndThePanelStillGetsItsReadings) {
  TankScenario s(RadarSensor());
  auto history =
      std::make_unique<TankHistory>(*s.tank, SchedulerWallClock(s.scheduler, FromUnixMs(kT0)));
  int recorded = 0;
  history->onRecorded = [&] { ++recorded; };
  s.StartAndLoad();
  ASSERT_GT(recorded, 0);
  // Destroying the history must leave the readings flowing, and onPVDistance must no longer hold a
  // ChainedHandler.
  history.reset();
  const int readings = s.seen.pvReadings;
  s.scheduler.advance(10'000);
  EXPECT_GT(s.seen.pvReadings, readings);
  EXPECT_FALSE(s.tank->onPVDistance.target<ChainedHandler<>>());
}

}  // namespace
}  // namespace tv::test
