// From a reply's delivery by the channel to its PUBLISH on the broker's socket: the session's
// decoding and events, the tank watch, the reading's JSON, the outbox's commit and libmosquitto's
// write, against a real mosquitto on 127.0.0.1. The tank and its simulated radar run in virtual
// time; the clock measures only that path. Reports the median and the 99th percentile.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "cli/serve_process.h"
#include "comm/communication_base.h"
#include "publish/mosquitto_link.h"
#include "publish/publishing.h"
#include "tank/tank_scenario.h"

namespace tv {
namespace {

using Clock = std::chrono::steady_clock;

// The link, with the moment each reading's PUBLISH has been written.
class TimedLink : public MosquittoLink {
 public:
  using MosquittoLink::MosquittoLink;
  int publish(const std::string& topic, const std::string& payload, int qos, bool retain) override {
    const int mid = MosquittoLink::publish(topic, payload, qos, retain);
    if (topic.ends_with("/reading")) {
      written = Clock::now();
      ++readings;
    }
    return mid;
  }
  Clock::time_point written;
  long readings = 0;
};

void BM_ReplyToPublish(benchmark::State& state) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("tv-reply-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  test::Broker broker(dir / "broker", test::FreePort());
  broker.start();
  {
    test::TankScenario scenario(test::RadarSensor());
    PublishingOptions options;
    options.topicPrefix = "bench";
    options.outboxFile = dir / "outbox.db";
    BrokerOptions b;
    b.url.host = "127.0.0.1";
    b.url.port = broker.port();
    b.clientId = "tankvista-bench";
    b.willTopic = "bench/state";
    options.broker = b;
    auto owned = std::make_unique<TimedLink>(scenario.scheduler, b);
    TimedLink& link = *owned;
    Publishing publishing(
        scenario.scheduler, options, SystemWallClock(), [](const std::string&) {},
        std::move(owned));
    publishing.watch(*scenario.tank);
    publishing.start();
    for (int i = 0; i < 2000 && publishing.brokerStatus()->link != PublisherStatus::Link::Connected;
         ++i) {
      scenario.scheduler.advance(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    scenario.StartAndLoad();

    // The delivery: the channel hands the collected reply to the session.
    Clock::time_point delivered;
    auto& channel = scenario.tank->Get_Comm_Channel();
    channel.OnReceiveData = [inner = channel.OnReceiveData, &delivered](
                                std::span<const std::uint8_t> msg, int n) {
      delivered = Clock::now();
      return inner(msg, n);
    };
    std::vector<double> micros;
    for (auto _ : state) {
      const long before = link.readings;
      while (link.readings == before)
        scenario.scheduler.advance(10);
      const double us = std::chrono::duration<double, std::micro>(link.written - delivered).count();
      micros.push_back(us);
      state.SetIterationTime(us / 1e6);
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
      state.counters["median_us"] = micros[micros.size() / 2];
      state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    }
    state.counters["backlog"] = static_cast<double>(publishing.brokerStatus()->backlog);
  }
  broker.stop();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReplyToPublish)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
}  // namespace tv
