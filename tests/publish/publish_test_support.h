#pragma once

// What the publishing tests share: a folder of their own, a broker link the test drives, and
// readings made to order.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "event/scheduler.h"
#include "publish/broker_link.h"
#include "publish/reading.h"

namespace tv::test {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("tv-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// 2026-12-13T10:30:00Z plus `ms`.
inline std::chrono::system_clock::time_point At(std::int64_t ms = 0) {
  using namespace std::chrono;
  return sys_days{year{2026} / 12 / 13} + hours{10} + minutes{30} + milliseconds{ms};
}

// Distance read 1 s before `t`, current and level at `t`.
inline Reading SomeReading(int tank, std::chrono::system_clock::time_point t) {
  Reading r;
  r.tankId = tank;
  r.stream = "0123456789abcdef";
  r.time = t;
  r.distance = 12.25f;
  r.unitCode = 44;
  r.distanceTime = t - std::chrono::seconds(1);
  r.currentMa = 12.5f;
  r.percent = 48.5f;
  r.currentTime = t;
  r.status = "Success";
  return r;
}

// The broker as the test plays it: connection attempts are recorded and answered by the test.
class FakeLink : public BrokerLink {
 public:
  struct Sent {
    std::string topic;
    std::string payload;
    bool retain = false;
    int mid = 0;
  };

  explicit FakeLink(const Scheduler& scheduler) : scheduler_(scheduler) {}

  void connect() override {
    attempts.push_back(scheduler_.nowMs());
    pending = true;
  }
  void disconnect() override {
    up = false;
    ++disconnects;
  }
  int publish(const std::string& topic, const std::string& payload, int, bool retain) override {
    if (!up) return -1;
    sent.push_back({topic, payload, retain, ++lastMid_});
    return lastMid_;
  }
  bool flushed() const override { return true; }

  void accept() {
    pending = false;
    up = true;
    onConnected();
  }
  void refuse(const std::string& reason = "Connection refused") {
    pending = false;
    onDisconnected(reason);
  }
  // Whatever was not acknowledged is lost with the connection.
  void drop() {
    up = false;
    acked_ = sent.size();
    onDisconnected("the connection closed");
  }
  // Acknowledges every message sent and not yet acknowledged, oldest first.
  void ackAll() {
    while (acked_ < sent.size())
      onPublished(sent[acked_++].mid);
  }
  // The readings sent since index `from`.
  std::vector<std::string> readings(std::size_t from = 0) const {
    std::vector<std::string> r;
    for (std::size_t i = from; i < sent.size(); ++i) {
      if (sent[i].topic.ends_with("/reading")) r.push_back(sent[i].payload);
    }
    return r;
  }

  std::vector<std::int64_t> attempts;
  std::vector<Sent> sent;
  bool pending = false;
  bool up = false;
  int disconnects = 0;

 private:
  const Scheduler& scheduler_;
  int lastMid_ = 0;
  std::size_t acked_ = 0;
};

}  // namespace tv::test
