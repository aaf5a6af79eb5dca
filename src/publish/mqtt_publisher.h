#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
  std::int64_t backlog = 0;  // readings not yet acknowledged, in the outbox or in memory
  std::int64_t held = 0;     // of those, kept in memory while the outbox cannot take them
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
//
// While the outbox cannot be written (a full disk, a file made read-only), readings wait in
// memory, in order, and the outbox is tried again every second; once it takes them they go out
// as the others do. Beyond kMaxHeld the oldest are dropped: their numbers stay used, so a
// consumer sees the gap, and the log says how many.
class MqttPublisher {
 public:
  static constexpr int kWindow = 20;  // readings awaiting their acknowledgement at once
  static constexpr int kFirstRetryMs = 1000;
  static constexpr int kMaxRetryMs = 60'000;
  static constexpr int kPruneMs = 60'000;
  static constexpr int kOutboxRetryMs = 1000;
  static constexpr std::size_t kMaxHeld = 100'000;

  using Log = std::function<void(const std::string& line)>;

  MqttPublisher(Scheduler& scheduler, BrokerLink& link, Outbox& outbox, std::string prefix,
                WallClock clock, OutboxLimits limits, Log log);
  ~MqttPublisher();
  MqttPublisher(const MqttPublisher&) = delete;
  MqttPublisher& operator=(const MqttPublisher&) = delete;

  // Prunes the outbox and makes the first connection attempt.
  void start();
  // Stores a numbered reading (or keeps it in memory); sent at once unless older ones wait.
  void reading(const Reading& r);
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
  void Hold(const Reading& r);
  // Said once until the outbox is written again; tried again every second meanwhile.
  void OutboxFailed(const OutboxError& e);
  // Acknowledged readings deleted, readings held in memory stored, the backlog drained. Returns
  // whether the outbox took it all.
  bool RetryOutbox();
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
  std::deque<Reading> held_;
  std::int64_t droppedHeld_ = 0;
  std::vector<std::int64_t> unremoved_;  // acknowledged, but the outbox could not delete them
  bool outboxFailing_ = false;
  int retryMs_ = kFirstRetryMs;
  std::unique_ptr<Timer> retry_;
  std::unique_ptr<Timer> prune_;
  std::unique_ptr<Timer> stopWait_;
  std::unique_ptr<Timer> outboxRetry_;
  std::int64_t stopDeadline_ = 0;
  std::function<void()> stopped_;
};

}  // namespace tv
