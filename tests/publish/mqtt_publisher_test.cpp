#include <gtest/gtest.h>

#include <regex>

#include "support/disk_faults.h"

#include "event/manual_scheduler.h"
#include "publish/mqtt_publisher.h"
#include "publish_test_support.h"

namespace tv {
namespace {

using test::At;
using test::FakeLink;
using test::SomeReading;
using test::TempFolder;

int Seq(const std::string& json) {
  std::smatch m;
  if (!std::regex_search(json, m, std::regex("\"seq\":([0-9]+)"))) return -1;
  return std::stoi(m[1]);
}

int Tank(const std::string& json) {
  std::smatch m;
  if (!std::regex_search(json, m, std::regex("\"tank\":([0-9]+)"))) return -1;
  return std::stoi(m[1]);
}

bool Resent(const std::string& json) {
  return json.find("\"resent\":true") != std::string::npos;
}

struct PublisherFixture : ::testing::Test {
  PublisherFixture()
      : dir("publisher"),
        outbox(dir.path() / "outbox.db"),
        link(scheduler),
        publisher(scheduler, link, outbox, "plant/site", SchedulerWallClock(scheduler, At()),
                  limits, [this](const std::string& l) { log.push_back(l); }) {}

  void Read(int tank) {
    Reading r = SomeReading(tank, At(scheduler.nowMs()));
    r.sequence = ++sequences[tank];
    publisher.reading(r);
  }

  TempFolder dir;
  ManualScheduler scheduler;
  Outbox outbox;
  FakeLink link;
  OutboxLimits limits{3'600'000, 0};
  std::vector<std::string> log;
  std::map<int, std::int64_t> sequences;
  MqttPublisher publisher;
};

// Every failed attempt waits twice as long as the one before, from one second up to a minute;
// a connection that worked starts again at one second.
TEST_F(PublisherFixture, ReconnectsAfterOneSecondDoublingUpToAMinute) {
  publisher.start();
  while (link.attempts.size() < 10) {
    if (link.pending) link.refuse();
    scheduler.advance(1);
  }
  const std::vector<std::int64_t> expected{0,     1000,  3000,   7000,   15000,
                                           31000, 63000, 123000, 183000, 243000};
  EXPECT_EQ(link.attempts, expected);

  link.accept();
  scheduler.advance(5000);
  link.drop();
  const std::int64_t lost = scheduler.nowMs();
  while (link.attempts.size() < 12) {
    if (link.pending) link.refuse();
    scheduler.advance(1);
  }
  EXPECT_EQ(link.attempts[10] - lost, 1000);
  EXPECT_EQ(link.attempts[11] - link.attempts[10], 2000);
  EXPECT_EQ(publisher.status().link, PublisherStatus::Link::Connecting);
  EXPECT_EQ(publisher.status().error, "Connection refused");
}

// Readings taken during an outage go out oldest first once the broker is back, never more
// than the window at once; the live readings follow them; each tank's numbers come in order.
TEST_F(PublisherFixture, TheBacklogGoesOutInOrderThenTheLiveReadings) {
  publisher.start();
  link.refuse();
  for (int i = 0; i < 50; ++i)
    Read(i % 2);
  EXPECT_EQ(publisher.status().backlog, 50);
  EXPECT_EQ(outbox.Count(), 50);
  scheduler.advance(1000);
  link.accept();
  EXPECT_EQ(link.readings().size(), std::size_t(MqttPublisher::kWindow));
  Read(0);  // live, but older readings still wait
  while (link.readings().size() < 51)
    link.ackAll();
  link.ackAll();
  Read(1);  // the backlog is gone: straight out
  const auto sent = link.readings();
  ASSERT_EQ(sent.size(), 52u);
  std::map<int, int> last;
  for (const std::string& json : sent) {
    const int tank = Tank(json);
    EXPECT_EQ(Seq(json), last[tank] + 1) << json;
    last[tank] = Seq(json);
    EXPECT_FALSE(Resent(json)) << json;
  }
  EXPECT_EQ(last[0], 26);
  EXPECT_EQ(last[1], 26);
  link.ackAll();
  EXPECT_EQ(outbox.Count(), 0);
  EXPECT_EQ(publisher.status().backlog, 0);
}

// A reading is deleted only on its acknowledgement: those in flight when the connection drops
// go again after the reconnection, marked as possibly seen, ahead of anything newer.
TEST_F(PublisherFixture, ReadingsUnacknowledgedAtADropAreResentFlaggedAndFirst) {
  publisher.start();
  link.accept();
  Read(0);
  Read(0);
  link.ackAll();
  Read(0);
  Read(0);
  link.drop();
  Read(0);
  EXPECT_EQ(outbox.Count(), 3);
  scheduler.advance(1000);
  link.accept();
  const auto again = link.readings(link.sent.size() - 3);
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(Seq(again[0]), 3);
  EXPECT_TRUE(Resent(again[0]));
  EXPECT_EQ(Seq(again[1]), 4);
  EXPECT_TRUE(Resent(again[1]));
  EXPECT_EQ(Seq(again[2]), 5);
  EXPECT_FALSE(Resent(again[2]));
  link.ackAll();
  EXPECT_EQ(outbox.Count(), 0);
}

// The outbox outlives the program: a new publisher on the same file sends what the last one
// left, flagged where the last one had handed it out.
TEST_F(PublisherFixture, WhatARunLeftInTheOutboxIsSentByTheNext) {
  publisher.start();
  link.accept();
  Read(3);
  link.drop();
  Read(3);
  MqttPublisher next(scheduler, link, outbox, "plant/site", SchedulerWallClock(scheduler, At()),
                     limits, [](const std::string&) {});
  next.start();
  link.accept();
  const auto sent = link.readings(2);  // after the first run's online and reading
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(Resent(sent[0]));
  EXPECT_EQ(Seq(sent[1]), 2);
  EXPECT_FALSE(Resent(sent[1]));
}

TEST_F(PublisherFixture, RetainedMessagesGoOutOnEveryConnectionAndWhenTheyChange) {
  publisher.retained("plant/site/0/state", "loading");
  publisher.start();
  link.accept();
  publisher.retained("plant/site/0/state", "polling");
  publisher.retained("plant/site/0/state", "polling");
  link.drop();
  scheduler.advance(1000);
  link.accept();
  std::vector<std::string> seen;
  for (const auto& s : link.sent) {
    EXPECT_TRUE(s.retain) << s.topic;
    seen.push_back(s.topic + " " + s.payload);
  }
  const std::vector<std::string> expected{"plant/site/0/state loading", "plant/site/state online",
                                          "plant/site/0/state polling",
                                          "plant/site/0/state polling", "plant/site/state online"};
  EXPECT_EQ(seen, expected);
}

TEST_F(PublisherFixture, StoppingSaysOfflineAndWaitsForTheLastAcknowledgements) {
  publisher.start();
  link.accept();
  Read(0);
  bool done = false;
  publisher.stop(3000, [&] { done = true; });
  EXPECT_EQ(link.sent.back().topic, "plant/site/state");
  EXPECT_EQ(link.sent.back().payload, "offline");
  scheduler.advance(100);
  EXPECT_FALSE(done);
  link.ackAll();
  scheduler.advance(20);
  EXPECT_TRUE(done);
  EXPECT_EQ(link.disconnects, 1);
  EXPECT_EQ(outbox.Count(), 0);
}

TEST_F(PublisherFixture, StoppingGivesUpWaitingAfterTheGraceAndKeepsTheOutbox) {
  publisher.start();
  link.accept();
  Read(0);
  std::int64_t doneAt = -1;
  publisher.stop(3000, [&] { doneAt = scheduler.nowMs(); });
  scheduler.advance(5000);
  EXPECT_EQ(doneAt, 3000);
  EXPECT_EQ(outbox.Count(), 1);
}

// Older than the outbox keeps them: dropped, oldest first, and the log says how many.
TEST_F(PublisherFixture, ReadingsOlderThanTheLimitAreDroppedWithACount) {
  publisher.start();
  link.refuse();
  for (int i = 0; i < 5; ++i) {
    Read(0);
    scheduler.advance(600'000);  // ten minutes
  }
  // The pruning a minute past the hour finds the first reading (taken at 0) too old.
  scheduler.advance(3'660'000 - scheduler.nowMs());
  EXPECT_EQ(outbox.Count(), 4);
  EXPECT_EQ(publisher.status().backlog, 4);
  bool said = false;
  for (const auto& l : log)
    said = said || l.find("dropped the 1 oldest") != std::string::npos;
  EXPECT_TRUE(said);
}

}  // namespace
}  // namespace tv
