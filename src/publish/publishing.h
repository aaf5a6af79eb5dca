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
// reading, hands it to the broker through the outbox, writes it to the CSV history and passes
// it to any further sink. The service and the GUI both run it.
class Publishing : private TankWatch::Listener {
 public:
  using Log = std::function<void(const std::string& line)>;

  // Opens the outbox and the CSV folder (std::filesystem::filesystem_error). An outbox that
  // cannot be opened is an OutboxError when a broker is to be fed; without a broker the readings
  // are numbered in memory instead (a new stream), and the log says so. Without a link of its
  // own, a broker in the options is reached through libmosquitto.
  Publishing(Scheduler& scheduler, PublishingOptions options, WallClock clock, Log log,
             std::unique_ptr<BrokerLink> link = nullptr);
  ~Publishing() override;
  Publishing(const Publishing&) = delete;
  Publishing& operator=(const Publishing&) = delete;

  // Connects to the broker.
  void start();
  // Follows a tank from now on, whatever it is doing; forget() before the controller goes.
  void watch(TankController& tank);
  void forget(int tankId);
  void addSink(ReadingSink& sink);
  // The CSV history from the next reading on, into another folder or none; the broker is not
  // touched. Throws std::filesystem::filesystem_error when the folder cannot be made.
  void setCsvFolder(std::optional<std::filesystem::path> folder);
  // The state of a tank that has no controller to watch (its port would not open).
  void reportState(int tankId, TankState state) { tankState(tankId, state); }
  // Every tank "offline", then "offline" for the service; waits up to graceMs for the broker's
  // last acknowledgements.
  void stop(int graceMs, std::function<void()> done);

  // Nothing without a broker.
  const PublisherStatus* brokerStatus() const;
  const PublishingOptions& options() const { return options_; }
  // The stream this run's readings are numbered in.
  const std::string& stream() const { return stream_; }
  std::function<void()> onStatus;

 private:
  void tankReading(Reading r) override;
  void tankState(int tankId, TankState state) override;
  void tankIdentity(int tankId, const std::string& json) override;
  void tankConfig(int tankId, const std::string& json) override;
  void tankAlarms(int tankId, const std::string& json) override;
  void OpenOutbox();
  void Number(Reading& r);
  void Fail(const std::string& message);

  Scheduler& scheduler_;
  PublishingOptions options_;
  WallClock clock_;
  Log log_;
  std::unique_ptr<Outbox> outbox_;
  std::string stream_;
  std::map<int, std::int64_t> sequences_;  // each tank's last number in the stream
  std::map<int, TankState> states_;        // as last published
  std::unique_ptr<CsvHistory> csv_;
  std::unique_ptr<BrokerLink> link_;
  std::unique_ptr<MqttPublisher> mqtt_;
  std::map<int, std::unique_ptr<TankWatch>> watches_;
  std::vector<ReadingSink*> sinks_;
  std::string lastFailure_;
};

}  // namespace tv
