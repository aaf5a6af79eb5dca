/*
 * Drives ManualScheduler's virtual clock with advance() and checks how its timers behave. Each
 * timer fires at its own due time, and nowMs() reports that time. A timer starts disabled and runs
 * only once it has a handler. Handlers may retime, replace, disable or destroy their own timer, or
 * arm others. Timers due at the same moment run in the order they were armed. A handler may call
 * advance() itself; the outer call then neither rewinds the clock nor reruns timers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "event/manual_scheduler.h"

namespace tv {
namespace {

TEST(ManualScheduler, FiresEveryIntervalWhileEnabled) {
  ManualScheduler s;
  auto t = s.createTimer();
  std::vector<std::int64_t> at;
  t->setInterval(380);
  t->setOnTimer([&] { at.push_back(s.nowMs()); });
  t->setEnabled(true);
  s.advance(379);
  EXPECT_TRUE(at.empty());
  // Advancing 379 and then 1 lands exactly on the first due time; the later 760 ms passes two
  // more, at 760 and 1140, each recorded at its own due time rather than at the end of the
  // advance.
  s.advance(1);
  s.advance(760);
  EXPECT_EQ(at, (std::vector<std::int64_t>{380, 760, 1140}));
  t->setEnabled(false);
  // Once disabled, even a long advance adds no firing.
  s.advance(10'000);
  EXPECT_EQ(at.size(), 3u);
}

TEST(ManualScheduler, CreatedTimersAreDisabledAndNeedAHandler) {
  ManualScheduler s;
  auto t = s.createTimer();
  int fired = 0;
  t->setInterval(10);
  s.advance(100);
  t->setEnabled(true);  // no handler yet: does not run
  s.advance(100);
  t->setOnTimer([&] { ++fired; });  // handler given: counts from now
  // The handler was set at 200 ms, so the first firing is due at 210: nothing after 9 ms, one
  // after 10.
  s.advance(9);
  EXPECT_EQ(fired, 0);
  s.advance(1);
  EXPECT_EQ(fired, 1);
}

TEST(ManualScheduler, EnablingAnEnabledTimerKeepsItsCountdownButRestartRestarts) {
  ManualScheduler s;
  auto t = s.createTimer();
  std::vector<std::int64_t> at;
  t->setInterval(100);
  t->setOnTimer([&] { at.push_back(s.nowMs()); });
  t->setEnabled(true);
  s.advance(60);
  // Armed at 0 and enabled again at 60, the due time stays at 100.
  t->setEnabled(true);
  s.advance(40);
  EXPECT_EQ(at, (std::vector<std::int64_t>{100}));
  s.advance(60);
  // Restarting at 160 moves the next firing to 260, a full interval on, rather than 200.
  t->restart();
  s.advance(99);
  EXPECT_EQ(at.size(), 1u);
  s.advance(1);
  EXPECT_EQ(at, (std::vector<std::int64_t>{100, 260}));
}

TEST(ManualScheduler, HandlerMayDisableRetimeAndReplaceItself) {
  ManualScheduler s;
  auto t = s.createTimer();
  std::vector<std::pair<char, std::int64_t>> log;
  t->setInterval(100);
  t->setOnTimer([&] {
    log.push_back({'a', s.nowMs()});
    t->setInterval(1000);  // a step timer slowing down after its first step
    t->setOnTimer([&] {
      log.push_back({'b', s.nowMs()});
      t->setEnabled(false);
    });
  });
  t->setEnabled(true);
  // The interval set inside the first run at 100 puts the second run at 1100; that handler
  // disables the timer, so nothing more runs before 5000.
  s.advance(5000);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], std::make_pair('a', std::int64_t{100}));
  EXPECT_EQ(log[1], std::make_pair('b', std::int64_t{1100}));
  EXPECT_FALSE(t->Enabled());
}

TEST(ManualScheduler, EqualDueTimesRunInArmingOrderAndTimersSeeTheirOwnDueTime) {
  ManualScheduler s;
  auto a = s.createTimer();
  auto b = s.createTimer();
  auto c = s.createTimer();
  std::vector<std::pair<char, std::int64_t>> log;
  // b and a share 300 ms and b is armed first, so b runs before a; c at 100 runs before both, and
  // each logs its own due time.
  for (auto [t, name, ms] : {std::tuple{b.get(), 'b', 300}, std::tuple{a.get(), 'a', 300},
                             std::tuple{c.get(), 'c', 100}}) {
    t->setInterval(ms);
    t->setOnTimer([&log, &s, t, name] {
      log.push_back({name, s.nowMs()});
      t->setEnabled(false);
    });
    t->setEnabled(true);
  }
  s.advance(1000);
  EXPECT_EQ(log, (std::vector<std::pair<char, std::int64_t>>{{'c', 100}, {'b', 300}, {'a', 300}}));
}

TEST(ManualScheduler, HandlerMayDestroyItsOwnTimer) {
  ManualScheduler s;
  auto t = s.createTimer();
  int fired = 0;
  t->setInterval(50);
  t->setOnTimer([&] {
    ++fired;
    // Destroying the timer inside its own handler stops it, so ten 50 ms intervals give a single
    // firing.
    t.reset();
  });
  t->setEnabled(true);
  s.advance(500);
  EXPECT_EQ(fired, 1);
}

TEST(ManualScheduler, ATimerArmedByAHandlerRunsWithinTheSameAdvance) {
  ManualScheduler s;
  auto first = s.createTimer();
  auto oneShot = s.createTimer();
  std::vector<std::int64_t> at;
  oneShot->setInterval(100);
  oneShot->setOnTimer([&] {
    oneShot->setEnabled(false);
    at.push_back(s.nowMs());
  });
  first->setInterval(1000);
  first->setOnTimer([&] {
    first->setEnabled(false);
    oneShot->setEnabled(true);
  });
  first->setEnabled(true);
  // first fires at 1000 and arms oneShot, due at 1100, which still falls within this advance, so
  // it runs before advance returns.
  s.advance(1100);
  EXPECT_EQ(at, (std::vector<std::int64_t>{1100}));
}

// A handler that runs a modal dialog moves the clock on inside its own loop; the outer advance
// neither runs a timer twice nor takes the clock back to its own end.
TEST(ManualScheduler, AHandlerMayAdvanceTheClockItself) {
  ManualScheduler s;
  auto opener = s.createTimer();
  auto step = s.createTimer();
  std::vector<std::int64_t> steps;
  step->setInterval(300);
  step->setOnTimer([&] { steps.push_back(s.nowMs()); });
  opener->setInterval(100);
  opener->setOnTimer([&] {
    opener->setEnabled(false);
    step->setEnabled(true);
    // The inner advance runs from 100 to 1100, firing step at 400, 700 and 1000; the next would be
    // 1300.
    s.advance(1000);  // the dialog runs
    step->setEnabled(false);
  });
  opener->setEnabled(true);
  s.advance(500);
  EXPECT_EQ(steps, (std::vector<std::int64_t>{400, 700, 1000}));
  // The outer advance aimed at 500, but the clock stays at 1100 rather than going back.
  EXPECT_EQ(s.nowMs(), 1100);
  s.advance(100);
  EXPECT_EQ(s.nowMs(), 1200);
  EXPECT_EQ(steps.size(), 3u);
}

}  // namespace
}  // namespace tv
