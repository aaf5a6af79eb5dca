#pragma once

#include <functional>
#include <memory>
#include <span>

#include "event/wall_clock.h"
#include "trace/transaction.h"

namespace tv {

class TankController;

// Listens to one tank's line for as long as it lives: every request its channel writes and every
// answer that comes off it, marked refused unless the session accepted it (its debug event),
// each time-stamped and handed to the sink. It chains beside the handlers already there and follows
// the tank when its session is replaced by a sensor model, its channel is changed, or its debug
// event is cleared on leaving edit mode. Destroyed, it takes its listeners out again; nothing is
// recorded without one.
class TransactionTap {
 public:
  using Sink = std::function<void(Transaction)>;

  TransactionTap(TankController& tank, WallClock clock, Sink sink);
  ~TransactionTap();
  TransactionTap(const TransactionTap&) = delete;
  TransactionTap& operator=(const TransactionTap&) = delete;

  TankController& tank() const { return tank_; }

 private:
  // On the tank's present session and channel, unless already there.
  void Hook();
  void Record(Transaction::Direction direction, std::span<const std::uint8_t> bytes,
              bool refused = false);

  TankController& tank_;
  WallClock clock_;
  Sink sink_;
  std::shared_ptr<const void> listener_;
  // The session has accepted the answer the channel is handing on.
  bool accepted_ = false;
};

}  // namespace tv
