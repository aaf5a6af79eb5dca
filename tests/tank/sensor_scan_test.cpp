#include "tank/sensor_scan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <variant>

#include "comm/channel_factory.h"
#include "event/manual_scheduler.h"
#include "sim/multidrop.h"
#include "sim/sim_options.h"
#include "sim/simulated_port.h"

namespace tv {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<sim::SensorConfig> Line(std::vector<std::string_view> args) {
  const auto parsed = sim::parseSimOptions(args);
  EXPECT_TRUE(std::holds_alternative<sim::SimOptions>(parsed));
  return sim::lineOf(std::get<sim::SimOptions>(parsed));
}

// A serial channel on a multidrop line of simulated sensors, under virtual time.
struct Rig {
  explicit Rig(std::vector<std::string_view> args) : line(Line(std::move(args)), 0) {
    TDevice_Record d;
    d.CommType = ctSerial_1200Baud;
    d.CommNumber = 1;
    channel = Create_Channel(d, scheduler, [this](int, Scheduler& s) {
      auto p = std::make_unique<sim::SimulatedPort>(s, line);
      port = p.get();
      return p;
    });
    channel->Open();
  }
  // The polling address of every command-0 request written, in order.
  std::vector<int> Asked() const {
    std::vector<int> a;
    for (const auto& w : port->written()) {
      if (w.size() == 10 && w[5] == 0x02) a.push_back(w[6] & 0x3F);
    }
    return a;
  }
  std::vector<int> Addresses(const SensorScan& scan) const {
    std::vector<int> a;
    for (const ScanFound& f : scan.found())
      a.push_back(f.address);
    return a;
  }

  ManualScheduler scheduler;
  sim::Multidrop line;
  sim::SimulatedPort* port = nullptr;
  std::unique_ptr<TCommunication_Base> channel;
};

TEST(SensorScan, FindsExactlyTheSensorsOnTheLineWithTheirIdentityAndTag) {
  Rig r({"--sensor", "radar:1", "--sensor", "ultrasonic:2", "--sensor", "radar:6"});
  SensorScan scan(r.scheduler, *r.channel, ScanOptions{0, 7});
  std::vector<std::pair<int, int>> progress;
  std::optional<bool> cancelled;
  scan.onAddress = [&](int address, int index) { progress.emplace_back(address, index); };
  scan.onDone = [&](bool c) { cancelled = c; };
  scan.start();
  r.scheduler.advance(60'000);

  ASSERT_EQ(cancelled, false);
  EXPECT_EQ(r.Addresses(scan), (std::vector<int>{1, 2, 6}));
  EXPECT_EQ(progress.size(), 8u);
  EXPECT_EQ(progress.back(), std::pair(7, 7));
  const ScanFound& ultrasonic = scan.found()[1];
  EXPECT_EQ(ultrasonic.identity.FDeviceType, 0xE281);
  EXPECT_EQ(ultrasonic.identity.DEVID, "000202");
  EXPECT_EQ(ultrasonic.identity.model, "ultrasonic");
  EXPECT_TRUE(ultrasonic.tagRead);
  EXPECT_EQ(ultrasonic.tag, r.line.atAddress(2)->record().tag);
  EXPECT_EQ(scan.found()[2].identity.DEVID, "000601");
  EXPECT_EQ(scan.found()[2].identity.model, "radar");
  // Every address is asked once: a device answers within the master's time-out or not at all.
  EXPECT_EQ(r.Asked(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(SensorScan, ASensorThatDoesNotAnswerIsNotFound) {
  Rig r({"--sensor", "radar:1", "--sensor", "ultrasonic:2", "--fault", "no-reply"});
  SensorScan scan(r.scheduler, *r.channel, ScanOptions{1, 2, 2});
  scan.start();
  r.scheduler.advance(30'000);
  EXPECT_EQ(r.Addresses(scan), std::vector<int>{1});
  EXPECT_EQ(r.Asked(), (std::vector<int>{1, 2}));
}

TEST(SensorScan, ATagThatIsNotAnsweredLeavesTheSensorFoundWithoutIt) {
  Rig r({"--sensor", "radar:3", "--fault", "code=13,64"});
  SensorScan scan(r.scheduler, *r.channel, ScanOptions{3, 3, 2});
  scan.start();
  r.scheduler.advance(30'000);
  ASSERT_EQ(scan.found().size(), 1u);
  EXPECT_FALSE(scan.found()[0].tagRead);
  EXPECT_TRUE(scan.found()[0].tag.empty());
  EXPECT_FALSE(scan.running());
}

// A silent address costs its request, the primary master's time-out of 33 character times and
// the gap of 8 before the next request: at 1200 baud 92 + 303 + 74 ms.
TEST(SensorScan, ASilentAddressCostsTheRequestTheMastersTimeOutAndTheGap) {
  Rig r({"--sensor", "radar:9"});
  SensorScan scan(r.scheduler, *r.channel, ScanOptions{4, 5});
  std::vector<std::int64_t> asked;
  scan.onAddress = [&](int, int) { asked.push_back(r.scheduler.nowMs()); };
  bool done = false;
  scan.onDone = [&](bool) { done = true; };
  scan.start();
  r.scheduler.advance(937);
  EXPECT_FALSE(done);
  r.scheduler.advance(1);
  EXPECT_TRUE(done);
  EXPECT_THAT(asked, ElementsAre(0, 469));
  EXPECT_EQ(r.Asked(), (std::vector<int>{4, 5}));
  EXPECT_EQ(scan.asked(), 2);
  EXPECT_EQ(scan.count(), 2);
}

// What comes back garbled (noise, a bad checksum, another address) is asked again, up to the
// tries given; then the address counts as silent.
TEST(SensorScan, AGarbledAnswerIsAskedAgainUpToTheTries) {
  struct Case {
    const char* fault;
    int tries;
    std::vector<int> asked;
    std::vector<int> found;
  };
  const Case cases[] = {
      {"bad-checksum=1", 3, {2, 2, 3}, {2}},   {"bad-checksum=2", 3, {2, 2, 2, 3}, {2}},
      {"bad-checksum=3", 3, {2, 2, 2, 3}, {}}, {"wrong-address=1", 2, {2, 2, 3}, {2}},
      {"bad-checksum", 1, {2, 3}, {}},
  };
  for (const Case& c : cases) {
    Rig r({"--sensor", "radar:2", "--fault", c.fault});
    SensorScan scan(r.scheduler, *r.channel, ScanOptions{2, 3, c.tries});
    scan.start();
    r.scheduler.advance(30'000);
    EXPECT_EQ(r.Asked(), c.asked) << c.fault;
    EXPECT_EQ(r.Addresses(scan), c.found) << c.fault;
  }
}

// A slow answer that begins within the time-out is waited for, and taken as soon as it is whole.
TEST(SensorScan, AnAnswerBegunInTimeIsWaitedFor) {
  Rig r({"--sensor", "radar:1", "--fault", "split=6,150"});
  SensorScan scan(r.scheduler, *r.channel, ScanOptions{1, 1});
  scan.start();
  r.scheduler.advance(60'000);
  EXPECT_EQ(r.Addresses(scan), std::vector<int>{1});
  EXPECT_EQ(r.Asked(), std::vector<int>{1});
  ASSERT_EQ(scan.found().size(), 1u);
  EXPECT_TRUE(scan.found()[0].tagRead);
}

// A device in burst mode talks between transactions: the scan waits its frames out and finds it
// (and the others) all the same.
TEST(SensorScan, BurstMessagesOnTheLineAreWaitedOut) {
  Rig r({"--sensor", "radar:1", "--burst-period", "300", "--sensor", "ultrasonic:3"});
  SensorScan scan(r.scheduler, *r.channel, ScanOptions{0, 4});
  scan.start();
  r.scheduler.advance(60'000);
  EXPECT_EQ(r.Addresses(scan), (std::vector<int>{1, 3}));
  for (const ScanFound& f : scan.found())
    EXPECT_TRUE(f.tagRead) << f.address;
  EXPECT_EQ(r.Asked(), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(SensorScan, CancelStopsAtOnceAndTheOwnerGetsItsChannelBack) {
  Rig r({"--sensor", "radar:0"});
  int ownerReplies = 0;
  r.channel->OnReceiveData = [&](std::span<const std::uint8_t>, int) {
    ++ownerReplies;
    r.channel->Clear_Buffer();
    return true;
  };
  SensorScan scan(r.scheduler, *r.channel, ScanOptions{5, 15});
  std::optional<bool> cancelled;
  scan.onDone = [&](bool c) { cancelled = c; };
  scan.start();
  r.scheduler.advance(2'500);
  scan.cancel();
  EXPECT_EQ(cancelled, true);
  const std::size_t written = r.port->written().size();
  r.scheduler.advance(10'000);
  EXPECT_EQ(r.port->written().size(), written);
  EXPECT_EQ(ownerReplies, 0);

  // The owner's own request is answered to the owner again.
  r.channel->Send(4, "\xFF\xFF\xFF\xFF\xFF", std::vector<std::uint8_t>{0x02, 0x80, 0, 0, 0x82});
  r.scheduler.advance(2'000);
  EXPECT_EQ(ownerReplies, 1);
}

}  // namespace
}  // namespace tv
