#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "event/scheduler.h"
#include "event/wall_clock.h"
#include "publish/broker_link.h"
#include "publish/outbox.h"
#include "publish/reading.h"

namespace tv {

// Where the broker stands, for the status bar and the log.
struct PublisherStatus {
  enum class Link { Connecting, Connected, Error };
  Link link = Link::Connecting;
  std::int64_t backlog = 0;  // readings in the outbox, not yet acknowledged
  std::string error;         // why the last connection failed or ended
};

struct OutboxLimits {
  std::int64_t maxAgeMs = 7LL * 24 * 3600 * 1000;
  std::int64_t maxRows = 0;  // 0: no limit but the age
};

// Feeds the broker from the outbox: every reading is stored first and deleted only when the
// broker has acknowledged it; after an outage or a restart the backlog goes out oldest first,
// then the live readings follow, so each tank's numbers arrive in order. A message handed to the
// broker before and sent again carries "resent":true (the broker may have passed it on already).
// Retained messages (state, identity, config) are kept and sent again on every connection.
class MqttPublisher {
 public:
  static constexpr int kWindow = 20;  // readings awaiting their acknowledgement at once
  static constexpr int kFirstRetryMs = 1000;
  static constexpr int kMaxRetryMs = 60'000;
  static constexpr int kPruneMs = 60'000;

  using Log = std::function<void(const std::string& line)>;

  MqttPublisher(Scheduler& scheduler, BrokerLink& link, Outbox& outbox, std::string prefix,
                WallClock clock, OutboxLimits limits, Log log);
  ~MqttPublisher();
  MqttPublisher(const MqttPublisher&) = delete;
  MqttPublisher& operator=(const MqttPublisher&) = delete;

  // Prunes the outbox and makes the first connection attempt.
  void start();
  // Numbers the reading (r.sequence) and stores it; sent at once unless older ones wait.
  void reading(Reading& r);
  // A retained message, sent now when connected and again after every reconnection.
  void retained(const std::string& topic, const std::string& payload);
  // "offline" on the state topic, then the acknowledgements still due are awaited for up to
  // `graceMs` before the connection is closed; `done` runs from the loop either way.
  void stop(int graceMs, std::function<void()> done);

  const PublisherStatus& status() const { return status_; }
  std::string stateTopic() const { return prefix_ + "/state"; }
  std::string tankTopic(int tankId, const std::string& leaf) const;

  std::function<void()> onStatus;

 private:
  void Connected();
  void Disconnected(const std::string& reason);
  void Published(int mid);
  void Drain();
  void Retry();
  void Prune();
  void SetStatus(PublisherStatus::Link link, const std::string& error = {});
  void CheckStopped();

  Scheduler& scheduler_;
  BrokerLink& link_;
  Outbox& outbox_;
  std::string prefix_;
  WallClock clock_;
  OutboxLimits limits_;
  Log log_;
  PublisherStatus status_;

  bool connected_ = false;
  bool behind_ = true;                    // the outbox may hold readings past cursor_
  std::int64_t cursor_ = 0;               // the last outbox id handed to this connection
  std::map<int, std::int64_t> inFlight_;  // message id -> outbox id (0: a retained message)
  int readingsInFlight_ = 0;
  std::map<std::string, std::string> retained_;
  int retryMs_ = kFirstRetryMs;
  std::unique_ptr<Timer> retry_;
  std::unique_ptr<Timer> prune_;
  std::unique_ptr<Timer> stopWait_;
  std::int64_t stopDeadline_ = 0;
  std::function<void()> stopped_;
};

}  // namespace tv
