#include "publish/publishing.h"

#include "tank/tank_controller.h"

namespace tv {

Publishing::Publishing(Scheduler& scheduler, PublishingOptions options, WallClock clock, Log log,
                       std::unique_ptr<BrokerLink> link)
    : scheduler_(scheduler),
      options_(std::move(options)),
      clock_(std::move(clock)),
      log_(std::move(log)),
      outbox_(options_.outboxFile),
      link_(std::move(link)) {
  if (options_.csvFolder) {
    csv_ = std::make_unique<CsvHistory>(*options_.csvFolder);
    csv_->onError = [this](const std::string& message) { log_("csv: " + message); };
    sinks_.push_back(csv_.get());
  }
  if (options_.broker) {
    if (!link_) link_ = std::make_unique<MosquittoLink>(scheduler_, *options_.broker);
    mqtt_ = std::make_unique<MqttPublisher>(scheduler_, *link_, outbox_, options_.topicPrefix,
                                            clock_, options_.limits, log_);
    mqtt_->onStatus = [this] {
      if (auto h = onStatus) h();
    };
  }
}

Publishing::~Publishing() {
  watches_.clear();
}

void Publishing::start() {
  if (mqtt_) mqtt_->start();
}

void Publishing::watch(TankController& tank) {
  TankWatch::Listener& listener = *this;
  watches_[tank.Get_TankID()] = std::make_unique<TankWatch>(tank, listener, clock_);
}

void Publishing::forget(int tankId) {
  watches_.erase(tankId);
}

void Publishing::addSink(ReadingSink& sink) {
  sinks_.push_back(&sink);
}

void Publishing::stop(int graceMs, std::function<void()> done) {
  if (mqtt_) {
    mqtt_->stop(graceMs, std::move(done));
  } else {
    done();
  }
}

const PublisherStatus* Publishing::brokerStatus() const {
  return mqtt_ ? &mqtt_->status() : nullptr;
}

void Publishing::Number(Reading& r) {
  try {
    if (mqtt_) {
      mqtt_->reading(r);
    } else {
      std::int64_t id = 0;
      r.sequence = outbox_.Add(r.tankId, {}, 0, 0, {}, id);
    }
    lastFailure_.clear();
  } catch (const OutboxError& e) {
    // Polling goes on; the reading still reaches the CSV history, unnumbered.
    r.sequence = 0;
    Fail(e.what());
  }
}

void Publishing::tankReading(Reading r) {
  Number(r);
  for (ReadingSink* sink : sinks_)
    sink->reading(r);
}

void Publishing::tankState(int tankId, TankState state) {
  if (mqtt_) mqtt_->retained(mqtt_->tankTopic(tankId, "state"), std::string(TankStateName(state)));
  for (ReadingSink* sink : sinks_)
    sink->tankState(tankId, state);
}

void Publishing::tankIdentity(int tankId, const std::string& json) {
  if (mqtt_) mqtt_->retained(mqtt_->tankTopic(tankId, "identity"), json);
}

void Publishing::tankConfig(int tankId, const std::string& json) {
  if (mqtt_) mqtt_->retained(mqtt_->tankTopic(tankId, "config"), json);
}

void Publishing::Fail(const std::string& message) {
  if (message == lastFailure_) return;
  lastFailure_ = message;
  log_(message);
}

std::string_view TankStateName(TankState state) {
  switch (state) {
    case TankState::Loading:
      return "loading";
    case TankState::Polling:
      return "polling";
    case TankState::NoResponse:
      return "no-response";
    case TankState::PortError:
      return "port-error";
  }
  return "loading";
}

}  // namespace tv
