#pragma once

#include <memory>
#include <string>

#include "event/wall_clock.h"
#include "publish/reading.h"
#include "publish/reading_sink.h"

namespace tv {

class TankController;

// Listens to one tank's controller beside its view (the panel or the service's log): the
// readings once the sensor is loaded, one per reply to command 1 or 2, each value with the time
// its reply came; what the link is doing; and the sensor's identity and settings whenever they
// change. While the sensor does not answer (or its port is gone), every request that goes out
// unanswered gives the last values again, marked stale. A watch may begin while the tank polls.
// The controller's own handlers keep running first.
class TankWatch {
 public:
  // Three requests in a row without any answer: the sensor counts as not responding.
  static constexpr int kMissesForNoResponse = 3;

  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void tankReading(Reading r) = 0;  // not numbered yet
    virtual void tankState(int tankId, TankState state) = 0;
    virtual void tankIdentity(int tankId, const std::string& json) = 0;
    virtual void tankConfig(int tankId, const std::string& json) = 0;
    // The tank's alarms (TankAlarmsJson), whenever one is raised or cleared or the limits change.
    virtual void tankAlarms(int tankId, const std::string& json) = 0;
  };

  TankWatch(TankController& tank, Listener& listener, WallClock clock);
  // The handlers left in the controller do nothing from then on.
  ~TankWatch();
  TankWatch(const TankWatch&) = delete;
  TankWatch& operator=(const TankWatch&) = delete;

  int tankId() const;
  TankState state() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace tv
