/*
 * Runs the long-lived service. It polls every tank in the store that has a channel, passes
 * readings to publishing (broker, CSV folder and outbox) and logs tank states. It runs until a
 * stop signal arrives, or with --once until every tank has given a first reading or the timeout
 * passes. Publish turns the options into publishing settings and rejects inconsistent broker
 * settings before anything opens. ServeRun builds the store, publishing and ServeTanks in that
 * order on one PollScheduler. Stop is the way out of the loop: it stops polling, lets publishing
 * finish within a grace period, and then quits the scheduler.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/serve_tanks.h"
#include "cli/service_log.h"
#include "cli/stop_signals.h"
#include "event/poll_scheduler.h"
#include "publish/publishing.h"
#include "store/tankvista_db.h"

namespace tv::cli {
namespace {

// Time that publishing gets for its last messages and acknowledgements after polling stops.
constexpr int kStopGraceMs = 3000;
constexpr const char* kPasswordVariable = "TANKVISTA_MQTT_PASSWORD";

// An unset variable gives an empty password, which counts as no password.
std::string Password() {
  const char* p = std::getenv(kPasswordVariable);
  return p == nullptr ? std::string() : std::string(p);
}

// The service's publishing settings from its options; false after saying why on the log.
bool Publish(const ServeOptions& o, PublishingOptions& p, ServiceLog& log) {
  p.topicPrefix = o.topicPrefix.empty() ? DefaultTopicPrefix() : o.topicPrefix;
  if (!o.csvDir.empty()) p.csvFolder = o.csvDir;
  // Days become milliseconds, so 7 days gives 604800000 ms.
  p.limits.maxAgeMs = static_cast<std::int64_t>(o.outboxDays * 24 * 3600 * 1000);
  p.limits.maxRows = o.outboxMaxRows;
  // Without --mqtt there is no broker; the CSV and outbox settings above still apply.
  if (o.mqtt.empty()) return true;
  std::string error;
  BrokerOptions b;
  b.url = *ParseBrokerUrl(o.mqtt, error);
  b.caFile = o.caFile;
  b.user = o.mqttUser;
  b.password = Password();
  b.clientId = o.clientId.empty() ? DefaultClientId() : o.clientId;
  // The broker's last-will message goes to the state topic under the prefix, so prefix tanks gives
  // tanks/state.
  b.willTopic = p.topicPrefix + "/state";
  // A password requires a user, but a user without a password is allowed.
  if (!b.password.empty() && b.user.empty()) {
    log.line(std::string("tankvista-cli: ") + kPasswordVariable +
             " is set but --mqtt-user is not; the broker needs both");
    return false;
  }
  // The CA file is checked for read access now, so a bad path fails at start-up rather than at the
  // first connection.
  if (!b.caFile.empty() && ::access(b.caFile.c_str(), R_OK) != 0) {
    log.line("tankvista-cli: cannot read the CA file " + b.caFile);
    return false;
  }
  // This is only a warning: a plain-text password sent to a host that is not loopback still goes
  // ahead.
  if (!b.password.empty() && !b.url.tls && !IsLoopback(b.url))
    log.line("broker: warning: the password goes to " + b.url.host +
             " unencrypted; use mqtts:// to protect it");
  p.broker = std::move(b);
  return true;
}

// --once: every tank's first reading, then stop.
class FirstReadings : public ReadingSink {
 public:
  explicit FirstReadings(std::function<void()> allIn) : allIn_(std::move(allIn)) {}
  // Until this is called expected_ is zero, and no reading can end the run.
  void expect(std::size_t tanks) { expected_ = tanks; }
  void reading(const Reading& r) override {
    // The last values again, from a sensor that does not answer, are no reading of its own.
    if (r.quality == Quality::Stale) return;
    // A set, so repeated readings from one tank count once. With 3 tanks, readings from tanks 1,
    // 1, 2 and 3 fire allIn_ on the fourth reading. Later readings fire it again, and Stop ignores
    // the repeats.
    seen_.insert(r.tankId);
    if (expected_ > 0 && seen_.size() >= expected_) allIn_();
  }
  std::size_t seen() const { return seen_.size(); }

 private:
  std::function<void()> allIn_;
  std::size_t expected_ = 0;
  std::set<int> seen_;
};

class ServeRun {
 public:
  ServeRun(const ServeOptions& o, const Streams& s) : options_(o), log_(s.err) {}

  int Exec() {
    PublishingOptions p;
    // Bad publishing options are a usage error, and nothing has been opened yet.
    if (!Publish(options_, p, log_)) return kExitUsage;
    std::unique_ptr<TTankvistaDB> store;
    try {
      // A store that cannot be opened ends the run with status 1.
      store = std::make_unique<TTankvistaDB>();
    } catch (const StoreError& e) {
      log_.line(std::string("store: ") + e.what());
      return 1;
    }
    for (const std::string& message : store->Get_StartupMessages())
      log_.line("store: " + message);
    TCommandQueue queue;
    std::unique_ptr<Publishing> publishing;
    try {
      // An outbox that cannot be used, or a CSV folder the filesystem refuses, gives kExitPublish.
      publishing = std::make_unique<Publishing>(scheduler_, p, SystemWallClock(),
                                                [this](const std::string& l) { log_.line(l); });
    } catch (const OutboxError& e) {
      log_.line(std::string("outbox: ") + e.what());
      return kExitPublish;
    } catch (const std::filesystem::filesystem_error& e) {
      log_.line("csv: cannot use the folder " + options_.csvDir + ": " + e.code().message());
      return kExitPublish;
    }
    Describe(p, *publishing);
    // Always constructed, but added as a sink only with --once; its callback stops the run with
    // success.
    FirstReadings first([this] { Stop(kExitOk); });
    if (options_.once) publishing->addSink(first);
    publishing->addSink(stateLog_);
    // Set before any reading can arrive, because the loop has not run yet.
    stateLog_.log = &log_;
    publishing_ = publishing.get();

    // ServeTanks lives on this frame; tanks_ lets Stop reach it while the loop runs.
    ServeTanks tanks(scheduler_, queue, *store, log_, *publishing, options_.fast);
    tanks_ = &tanks;
    publishing->start();
    // start returns how many tanks have a channel to poll.
    const std::size_t configured = tanks.start();
    if (configured == 0) {
      log_.line("tankvista-cli: no tank has a channel; nothing to poll");
      return 1;
    }
    // The count is known only after start, so FirstReadings learns it here.
    first.expect(configured);
    Watch();
    scheduler_.run();
    // Only the --once timeout gives kExitNoReply. With 3 tanks and 2 seen, this logs 1 of 3, and
    // any tank still waiting for its port turns the status into kExitPort.
    if (exit_ == kExitNoReply) {
      log_.line("tankvista-cli: " + std::to_string(configured - first.seen()) + " of " +
                std::to_string(configured) + " tanks gave no reading in time");
      if (tanks.waitingForPort() > 0) exit_ = kExitPort;
    }
    log_.line("tankvista-cli: stopped");
    return exit_;
  }

 private:
  // Tank states on the log.
  struct StateLog : ReadingSink {
    ServiceLog* log = nullptr;
    // Readings are ignored; only state changes reach the log.
    void reading(const Reading&) override {}
    void tankState(int tankId, TankState state) override {
      log->tank(tankId, "state: " + std::string(TankStateName(state)));
    }
  };

  void Describe(const PublishingOptions& p, const Publishing& publishing) {
    log_.line("tankvista-cli serve: working directory " + std::filesystem::current_path().string());
    if (p.broker) {
      log_.line("broker: " + BrokerUrlText(p.broker->url) + ", topics under " + p.topicPrefix +
                "/, client id " + p.broker->clientId +
                (p.broker->user.empty() ? std::string() : ", user " + p.broker->user));
    } else {
      log_.line("broker: none (--mqtt not given)");
    }
    if (p.csvFolder) log_.line("csv: " + p.csvFolder->string());
    log_.line("outbox: " + p.outboxFile.string() + ", readings numbered in stream " +
              publishing.stream());
  }

  void Watch() {
    stopWatch_ = scheduler_.watchFd(signals_.fd(), [this] {
      signals_.drain();
      log_.line("tankvista-cli: stopping");
      Stop(kExitOk);
    });
    if (options_.once) {
      timeout_ = scheduler_.createTimer();
      // The timeout bounds the whole --once run, and when it fires Stop reports no reply.
      timeout_->setInterval(static_cast<int>(Milliseconds(options_.timeoutS)));
      timeout_->setOnTimer([this] { Stop(kExitNoReply); });
      timeout_->setEnabled(true);
    }
  }

  // Polling stops, "offline" goes out and the last acknowledgements are awaited; then the loop
  // ends and the ports close.
  void Stop(int exit) {
    // The signal, the all-readings callback and the timeout can each call Stop; only the first
    // call sets the exit status.
    if (stopping_) return;
    stopping_ = true;
    exit_ = exit;
    // No timeout should fire once stopping has begun.
    if (timeout_) timeout_->setEnabled(false);
    tanks_->stop();
    // The loop ends only through this callback, when publishing has finished or the grace period
    // has run out.
    publishing_->stop(kStopGraceMs, [this] { scheduler_.quit(); });
  }

  const ServeOptions& options_;
  ServiceLog log_;
  StopSignals signals_;
  PollScheduler scheduler_;
  // Declared after scheduler_, so the watch and the timer are destroyed before it.
  std::unique_ptr<FdWatch> stopWatch_;
  std::unique_ptr<Timer> timeout_;
  StateLog stateLog_;
  // Non-owning pointers to objects on Exec's frame, set before the loop runs.
  ServeTanks* tanks_ = nullptr;
  Publishing* publishing_ = nullptr;
  bool stopping_ = false;
  int exit_ = kExitOk;
};

}  // namespace

int RunServe(const ServeOptions& o, const Streams& s) {
  return ServeRun(o, s).Exec();
}

}  // namespace tv::cli
