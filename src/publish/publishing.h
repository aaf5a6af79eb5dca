#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "event/scheduler.h"
#include "publish/broker_link.h"
#include "publish/csv_history.h"
#include "publish/mosquitto_link.h"
#include "publish/mqtt_publisher.h"
#include "publish/outbox.h"
#include "publish/tank_watch.h"

namespace tv {

class TankController;

struct PublishingOptions {
  // Nothing: no broker, the readings are only numbered (and written to CSV).
  std::optional<BrokerOptions> broker;
  std::string topicPrefix;
  std::optional<std::filesystem::path> csvFolder;
  std::filesystem::path outboxFile = "outbox.db";
  OutboxLimits limits;
};

// The one way readings leave the program: fed by the tanks' controllers, it numbers every
// reading in the outbox, hands it to the broker through the outbox, writes it to the CSV
// history and passes it to any further sink. The service and the GUI both run it.
class Publishing : private TankWatch::Listener {
 public:
  using Log = std::function<void(const std::string& line)>;

  // Opens the outbox (OutboxError) and the CSV folder (std::filesystem::filesystem_error).
  // Without a link of its own, a broker in the options is reached through libmosquitto.
  Publishing(Scheduler& scheduler, PublishingOptions options, WallClock clock, Log log,
             std::unique_ptr<BrokerLink> link = nullptr);
  ~Publishing() override;
  Publishing(const Publishing&) = delete;
  Publishing& operator=(const Publishing&) = delete;

  // Connects to the broker.
  void start();
  // Follows a tank from now on; forget() before the controller goes.
  void watch(TankController& tank);
  void forget(int tankId);
  void addSink(ReadingSink& sink);
  // The state of a tank that has no controller to watch (its port would not open).
  void reportState(int tankId, TankState state) { tankState(tankId, state); }
  // Publishes "offline" and waits up to graceMs for the broker's last acknowledgements.
  void stop(int graceMs, std::function<void()> done);

  // Nothing without a broker.
  const PublisherStatus* brokerStatus() const;
  const PublishingOptions& options() const { return options_; }
  std::function<void()> onStatus;

 private:
  void tankReading(Reading r) override;
  void tankState(int tankId, TankState state) override;
  void tankIdentity(int tankId, const std::string& json) override;
  void tankConfig(int tankId, const std::string& json) override;
  void Number(Reading& r);
  void Fail(const std::string& message);

  Scheduler& scheduler_;
  PublishingOptions options_;
  WallClock clock_;
  Log log_;
  Outbox outbox_;
  std::unique_ptr<CsvHistory> csv_;
  std::unique_ptr<BrokerLink> link_;
  std::unique_ptr<MqttPublisher> mqtt_;
  std::map<int, std::unique_ptr<TankWatch>> watches_;
  std::vector<ReadingSink*> sinks_;
  std::string lastFailure_;
};

}  // namespace tv
