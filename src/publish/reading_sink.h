#pragma once

#include <string_view>

#include "publish/reading.h"

namespace tv {

// What a tank's link is doing, as the state topic names it; offline once the service stops.
enum class TankState { Loading, Polling, NoResponse, PortError, Offline };
std::string_view TankStateName(TankState state);

// Where numbered readings go once they have left the tank: the CSV history, the GUI's trend, the
// service's own bookkeeping. The broker is fed through the outbox, not through a sink.
class ReadingSink {
 public:
  virtual ~ReadingSink() = default;
  virtual void reading(const Reading& r) = 0;
  virtual void tankState(int tankId, TankState state) {
    (void)tankId;
    (void)state;
  }
};

}  // namespace tv
