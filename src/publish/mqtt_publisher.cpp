/*
 * Publishes readings to an MQTT broker through a BrokerLink, with an Outbox as the store that
 * outlives connections. Each reading is stored first and sent at once when the window has room;
 * otherwise Drain later sends stored entries after cursor_, in order. Each acknowledgement removes
 * its entry and refills the window. While the outbox cannot be written, readings wait in held_ and
 * acknowledged ids wait in unremoved_ until RetryOutbox succeeds. stop() publishes offline, waits
 * up to a grace time, then disconnects.
 */
#include "publish/mqtt_publisher.h"

#include <algorithm>

#include "publish/reading_format.h"

namespace tv {
namespace {

constexpr int kQoS = 1;
constexpr int kStopPollMs = 20;

std::string Seconds(int ms) {
  return std::to_string(ms / 1000) + " s";
}

}  // namespace

MqttPublisher::MqttPublisher(Scheduler& scheduler, BrokerLink& link, Outbox& outbox,
                             std::string prefix, WallClock clock, OutboxLimits limits, Log log)
    : scheduler_(scheduler),
      link_(link),
      outbox_(outbox),
      prefix_(std::move(prefix)),
      clock_(std::move(clock)),
      limits_(limits),
      log_(std::move(log)),
      retry_(scheduler.createTimer()),
      prune_(scheduler.createTimer()),
      stopWait_(scheduler.createTimer()),
      outboxRetry_(scheduler.createTimer()) {
  link_.onConnected = [this] { Connected(); };
  link_.onDisconnected = [this](const std::string& reason) { Disconnected(reason); };
  link_.onPublished = [this](int mid) { Published(mid); };
  retry_->setOnTimer([this] { Retry(); });
  prune_->setInterval(kPruneMs);
  prune_->setOnTimer([this] { Prune(); });
  stopWait_->setInterval(kStopPollMs);
  stopWait_->setOnTimer([this] { CheckStopped(); });
  outboxRetry_->setInterval(kOutboxRetryMs);
  outboxRetry_->setOnTimer([this] { RetryOutbox(); });
  // The state topic's "online" is republished, retained, by Connected on every connection.
  retained_[stateTopic()] = "online";
}

MqttPublisher::~MqttPublisher() {
  // Unhooked so that the link calls no handler into a destroyed publisher.
  link_.onConnected = nullptr;
  link_.onDisconnected = nullptr;
  link_.onPublished = nullptr;
}

std::string MqttPublisher::tankTopic(int tankId, const std::string& leaf) const {
  return prefix_ + "/" + std::to_string(tankId) + "/" + leaf;
}

void MqttPublisher::start() {
  Prune();
  prune_->setEnabled(true);
  status_.backlog = outbox_.Count();
  if (status_.backlog > 0)
    log_("broker: " + std::to_string(status_.backlog) + " readings wait in the outbox");
  SetStatus(PublisherStatus::Link::Connecting);
  link_.connect();
}

void MqttPublisher::reading(const Reading& r) {
  ++status_.backlog;
  // Behind readings that wait in memory: the numbers go out in order.
  if (!held_.empty()) {
    Hold(r);
    return;
  }
  // Sent at once only when connected, caught up with the outbox and below kWindow readings in
  // flight; otherwise it would overtake older stored readings.
  const bool now = connected_ && !behind_ && readingsInFlight_ < kWindow;
  std::int64_t id = 0;
  try {
    // Stored before publishing, so a reading that is sent but never acknowledged is still in the
    // outbox for the next connection.
    id = outbox_.Store(std::span(&r, 1), now ? 1 : 0).front();
  } catch (const OutboxError& e) {
    OutboxFailed(e);
    Hold(r);
    return;
  }
  if (now) {
    const int mid = link_.publish(tankTopic(r.tankId, "reading"), ReadingJson(r), kQoS, false);
    if (mid >= 0) {
      inFlight_[mid] = id;
      ++readingsInFlight_;
      cursor_ = id;
    } else {
      // The reading stays in the outbox, and behind_ lets Drain pick it up.
      behind_ = true;
    }
  } else {
    behind_ = true;
  }
  // Taken again: what waits for the outbox goes in too.
  if (outboxFailing_) RetryOutbox();
  if (auto h = onStatus) h();
}

void MqttPublisher::Hold(const Reading& r) {
  held_.push_back(r);
  // Past kMaxHeld the oldest held reading is dropped and leaves the backlog; only the first drop
  // is logged, and later ones are counted in droppedHeld_.
  if (held_.size() > kMaxHeld) {
    held_.pop_front();
    --status_.backlog;
    if (droppedHeld_++ == 0)
      log_("outbox: " + std::to_string(kMaxHeld) +
           " readings wait in memory; the oldest are dropped from now on");
  }
  status_.held = static_cast<std::int64_t>(held_.size());
  if (auto h = onStatus) h();
}

void MqttPublisher::OutboxFailed(const OutboxError& e) {
  // Logged once per failing spell; further failures only keep the retry timer on.
  if (!outboxFailing_)
    log_(std::string("outbox: ") + e.what() +
         "; readings wait in memory until it can be written again");
  outboxFailing_ = true;
  outboxRetry_->setEnabled(true);
}

bool MqttPublisher::RetryOutbox() {
  const std::size_t stored = held_.size();
  try {
    // Acknowledged ids go first, so that a reading already delivered is deleted before anything is
    // sent again.
    while (!unremoved_.empty()) {
      outbox_.Remove(unremoved_.back());
      unremoved_.pop_back();
    }
    if (!held_.empty()) {
      const std::vector<Reading> batch(held_.begin(), held_.end());
      // Stored as one batch, and held_ is cleared only when that succeeds; behind_ then lets Drain
      // send them from the outbox in order.
      outbox_.Store(batch, 0);
      held_.clear();
      status_.held = 0;
      behind_ = true;
    }
    Drain();
  } catch (const OutboxError&) {
    // Any failure leaves held_ and unremoved_ as they are, and the timer keeps trying.
    return false;
  }
  outboxRetry_->setEnabled(false);
  if (outboxFailing_) {
    std::string line = "outbox: writable again";
    if (stored > 0)
      line += "; the " + std::to_string(stored) + " readings kept in memory are in it";
    if (droppedHeld_ > 0)
      line += "; " + std::to_string(droppedHeld_) +
              " older ones could not be kept and were dropped (their numbers are skipped)";
    log_(line);
  }
  outboxFailing_ = false;
  droppedHeld_ = 0;
  if (auto h = onStatus) h();
  return true;
}

void MqttPublisher::retained(const std::string& topic, const std::string& payload) {
  auto& kept = retained_[topic];
  if (kept == payload) return;
  kept = payload;
  // While disconnected the payload is only kept; Connected sends it.
  if (!connected_) return;
  const int mid = link_.publish(topic, payload, kQoS, true);
  // Id 0 in inFlight_ marks a message that is not a reading, so Published neither counts it nor
  // removes anything from the outbox.
  if (mid >= 0) inFlight_[mid] = 0;
}

void MqttPublisher::Connected() {
  connected_ = true;
  retryMs_ = kFirstRetryMs;
  log_("broker: connected");
  SetStatus(PublisherStatus::Link::Connected);
  for (const auto& [topic, payload] : retained_) {
    const int mid = link_.publish(topic, payload, kQoS, true);
    if (mid >= 0) inFlight_[mid] = 0;
  }
  try {
    Drain();
  } catch (const OutboxError& e) {
    OutboxFailed(e);
  }
}

// The oldest readings not yet handed to this connection, as many as the window takes.
void MqttPublisher::Drain() {
  while (connected_ && behind_ && readingsInFlight_ < kWindow) {
    const auto entries =
        outbox_.After(cursor_, static_cast<std::size_t>(kWindow - readingsInFlight_));
    if (entries.empty()) {
      behind_ = false;
      break;
    }
    for (const Outbox::Entry& e : entries) {
      // Acknowledged already; only its deletion failed.
      if (std::find(unremoved_.begin(), unremoved_.end(), e.id) != unremoved_.end()) {
        cursor_ = e.id;
        continue;
      }
      outbox_.MarkAttempt(e.id);
      const std::string topic = e.reading ? tankTopic(e.reading->tankId, "reading") : e.topic;
      const std::string payload = e.reading ? ReadingJson(*e.reading) : e.payload;
      const int mid =
          link_.publish(topic, e.attempts > 0 ? ResentJson(payload) : payload, kQoS, false);
      // The publish was refused. behind_ stays set, so the next acknowledgement or connection
      // resumes from cursor_.
      if (mid < 0) return;
      inFlight_[mid] = e.id;
      ++readingsInFlight_;
      cursor_ = e.id;
    }
  }
}

void MqttPublisher::Published(int mid) {
  const auto it = inFlight_.find(mid);
  if (it == inFlight_.end()) return;
  const std::int64_t id = it->second;
  inFlight_.erase(it);
  if (id != 0) {
    --readingsInFlight_;
    if (status_.backlog > 0) --status_.backlog;
    try {
      outbox_.Remove(id);
    } catch (const OutboxError& e) {
      // Not sent again in this connection; deleted once the outbox can be written.
      unremoved_.push_back(id);
      OutboxFailed(e);
    }
  }
  if (!outboxFailing_) {
    try {
      Drain();
    } catch (const OutboxError& e) {
      OutboxFailed(e);
    }
  }
  if (auto h = onStatus) h();
}

void MqttPublisher::Disconnected(const std::string& reason) {
  const bool wasConnected = connected_;
  connected_ = false;
  inFlight_.clear();
  readingsInFlight_ = 0;
  // With cursor_ back at 0, the next connection sends everything still in the outbox from the
  // oldest entry, because nothing unacknowledged is known to have arrived.
  cursor_ = 0;
  behind_ = true;
  if (stopped_) {
    // Stopping: nothing more to wait for.
    CheckStopped();
    return;
  }
  log_(std::string("broker: ") + (wasConnected ? "connection lost: " : "cannot connect: ") +
       reason + "; trying again in " + Seconds(retryMs_) + " (" + std::to_string(status_.backlog) +
       " readings wait in the outbox)");
  SetStatus(PublisherStatus::Link::Error, reason);
  retry_->setInterval(retryMs_);
  retry_->setEnabled(true);
  // Doubled up to kMaxRetryMs for the next failure: a 4 s wait is logged now and 8 s is kept for
  // next time.
  retryMs_ = std::min(retryMs_ * 2, kMaxRetryMs);
}

void MqttPublisher::Retry() {
  retry_->setEnabled(false);
  SetStatus(PublisherStatus::Link::Connecting, status_.error);
  link_.connect();
}

void MqttPublisher::Prune() {
  if (outboxFailing_) return;
  const std::int64_t oldest = UnixMs(clock_()) - limits_.maxAgeMs;
  std::int64_t dropped = 0;
  try {
    dropped = outbox_.Prune(oldest, limits_.maxRows);
    if (dropped == 0) return;
    status_.backlog = outbox_.Count() + static_cast<std::int64_t>(held_.size());
  } catch (const OutboxError& e) {
    log_(std::string("outbox: ") + e.what());
    return;
  }
  log_("outbox: dropped the " + std::to_string(dropped) +
       " oldest readings (older than the outbox keeps them, or beyond its size)");
  // Readings handed to the connection may be gone; those left are sent again in order.
  if (auto h = onStatus) h();
}

void MqttPublisher::stop(int graceMs, std::function<void()> done) {
  stopped_ = std::move(done);
  retry_->setEnabled(false);
  prune_->setEnabled(false);
  // A last chance for readings in memory to reach the outbox before stopping.
  if (outboxFailing_ && !RetryOutbox() && !held_.empty())
    log_("outbox: stopped with " + std::to_string(held_.size()) +
         " readings in memory that the outbox could not take; they are lost");
  outboxRetry_->setEnabled(false);
  if (connected_) {
    // Retained, so the state topic reads offline after this publisher stops.
    const int mid = link_.publish(stateTopic(), "offline", kQoS, true);
    if (mid >= 0) inFlight_[mid] = 0;
  }
  stopDeadline_ = scheduler_.nowMs() + graceMs;
  stopWait_->setEnabled(true);
}

void MqttPublisher::CheckStopped() {
  if (!stopped_) return;
  // Settled when disconnected, or when every message is acknowledged and the link has nothing left
  // to write.
  const bool settled = !connected_ || (inFlight_.empty() && link_.flushed());
  if (!settled && scheduler_.nowMs() < stopDeadline_) return;
  stopWait_->setEnabled(false);
  if (connected_) {
    link_.disconnect();
    connected_ = false;
  }
  if (!inFlight_.empty())
    log_("broker: stopped with " + std::to_string(readingsInFlight_) +
         " readings unacknowledged; they stay in the outbox");
  // Moved out and cleared before the call, so a later Disconnected or poll finds stopped_ empty
  // and does not run done twice.
  auto done = std::move(stopped_);
  stopped_ = nullptr;
  done();
}

void MqttPublisher::SetStatus(PublisherStatus::Link link, const std::string& error) {
  status_.link = link;
  status_.error = error;
  if (auto h = onStatus) h();
}

}  // namespace tv
