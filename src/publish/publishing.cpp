/*
 * Publishing takes the callbacks of each TankWatch through its private Listener methods. Number
 * gives every reading its stream and per-tank sequence. tankReading then hands the reading to the
 * CSV history and to every added sink. When a broker is configured, MqttPublisher receives the
 * numbered readings and the retained state, identity, config and alarm messages, working over the
 * outbox; otherwise only each reading's number is saved to the outbox, if one opened. The
 * constructor opens the outbox before anything reads stream_ or sequences_, and the broker is only
 * reached once start() is called.
 */
#include "publish/publishing.h"

#include "tank/tank_controller.h"

namespace tv {

Publishing::Publishing(Scheduler& scheduler, PublishingOptions options, WallClock clock, Log log,
                       std::unique_ptr<BrokerLink> link)
    : scheduler_(scheduler),
      options_(std::move(options)),
      clock_(std::move(clock)),
      log_(std::move(log)),
      link_(std::move(link)) {
  // This must run before MqttPublisher is built, since the publisher takes *outbox_ by reference.
  // With a broker, a failed open throws out of the constructor, so outbox_ is never null when
  // mqtt_ exists.
  OpenOutbox();
  setCsvFolder(options_.csvFolder);
  if (options_.broker) {
    // A link passed in is used as it is; only when none was given is a MosquittoLink made for the
    // configured broker.
    if (!link_) link_ = std::make_unique<MosquittoLink>(scheduler_, *options_.broker);
    mqtt_ = std::make_unique<MqttPublisher>(scheduler_, *link_, *outbox_, options_.topicPrefix,
                                            clock_, options_.limits, log_);
    // onStatus is read on every call, so it may be set after construction. An empty one is
    // skipped, and the copy stays valid even if the handler reassigns onStatus.
    mqtt_->onStatus = [this] {
      if (auto h = onStatus) h();
    };
  }
}

Publishing::~Publishing() {
  // Runs in the body, so every watch and its handlers are gone before any member is torn down.
  watches_.clear();
}

void Publishing::OpenOutbox() {
  try {
    outbox_ = std::make_unique<Outbox>(options_.outboxFile);
  } catch (const OutboxError& e) {
    // The broker cannot be fed without it; the CSV history can.
    if (options_.broker) throw;
    log_(std::string("outbox: ") + e.what() +
         "; the readings are numbered in memory, in a stream of their own");
    // sequences_ stays empty here, so each tank's numbers start again at 1 in this new stream.
    stream_ = NewStreamId();
    return;
  }
  for (const std::string& note : outbox_->notes())
    log_("outbox: " + note);
  stream_ = outbox_->stream();
  // The numbers restored from the outbox let each tank continue its sequence across restarts
  // without a gap.
  sequences_ = outbox_->sequences();
}

void Publishing::start() {
  if (mqtt_) mqtt_->start();
}

void Publishing::watch(TankController& tank) {
  TankWatch::Listener& listener = *this;
  // A second watch for the same tank id replaces the first one, which is destroyed.
  watches_[tank.Get_TankID()] = std::make_unique<TankWatch>(tank, listener, clock_);
}

void Publishing::forget(int tankId) {
  watches_.erase(tankId);
}

void Publishing::addSink(ReadingSink& sink) {
  sinks_.push_back(&sink);
}

void Publishing::setCsvFolder(std::optional<std::filesystem::path> folder) {
  std::unique_ptr<CsvHistory> csv;
  if (folder) {
    csv = std::make_unique<CsvHistory>(*folder);
    csv->onError = [this](const std::string& message) { log_("csv: " + message); };
    csv->onRecovered = csv->onError;
  }
  csv_ = std::move(csv);
  options_.csvFolder = std::move(folder);
}

void Publishing::stop(int graceMs, std::function<void()> done) {
  // The ids are copied first because tankState writes into states_. Only tanks that have ever
  // reported a state are set offline, and tankState skips any that already are.
  std::vector<int> tanks;
  for (const auto& [tankId, state] : states_)
    tanks.push_back(tankId);
  for (const int tankId : tanks)
    tankState(tankId, TankState::Offline);
  if (mqtt_) {
    mqtt_->stop(graceMs, std::move(done));
  } else {
    // Without a broker there is nothing to wait for, so done runs at once, before stop returns.
    done();
  }
}

const PublisherStatus* Publishing::brokerStatus() const {
  return mqtt_ ? &mqtt_->status() : nullptr;
}

void Publishing::Number(Reading& r) {
  r.stream = stream_;
  // operator[] starts an unseen tank at 0, so its first reading gets 1; a tank restored at 41 gets
  // 42 next.
  r.sequence = ++sequences_[r.tankId];
  if (mqtt_) {
    mqtt_->reading(r);
    return;
  }
  if (!outbox_) return;
  try {
    // The number alone; the next reading's number covers this one if it is not kept now.
    outbox_->SaveSequence(r.tankId, r.sequence);
    // The first success after a failure logs the recovery once and re-arms Fail for the next
    // failure.
    if (!lastFailure_.empty()) log_("outbox: writable again");
    lastFailure_.clear();
  } catch (const OutboxError& e) {
    Fail(std::string("outbox: ") + e.what());
  }
}

void Publishing::tankReading(Reading r) {
  Number(r);
  if (csv_) csv_->reading(r);
  for (ReadingSink* sink : sinks_)
    sink->reading(r);
}

void Publishing::tankState(int tankId, TankState state) {
  // A tank's first report is always published; a repeat of its current state is dropped.
  const auto [it, fresh] = states_.try_emplace(tankId, state);
  if (!fresh && it->second == state) return;
  it->second = state;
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

void Publishing::tankAlarms(int tankId, const std::string& json) {
  if (mqtt_) mqtt_->retained(mqtt_->tankTopic(tankId, "alarm"), json);
}

void Publishing::Fail(const std::string& message) {
  // An identical message is logged only once, until a successful save clears lastFailure_.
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
    case TankState::Offline:
      return "offline";
  }
  // Reached only for a value outside the enum.
  return "loading";
}

}  // namespace tv
