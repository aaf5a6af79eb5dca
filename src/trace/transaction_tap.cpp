#include "trace/transaction_tap.h"

#include <utility>

#include "comm/communication_base.h"
#include "event/event_chain.h"
#include "hart/hart_base.h"
#include "tank/tank_controller.h"

namespace tv {

TransactionTap::TransactionTap(TankController& tank, WallClock clock, Sink sink)
    : tank_(tank),
      clock_(std::move(clock)),
      sink_(std::move(sink)),
      listener_(std::make_shared<int>(0)) {
  // A new channel is hooked before its first request goes out; a debug event cleared when the
  // tank leaves edit mode is hooked again at once. A sensor model takes the debug event over
  // from the generic session with the tap in it.
  Chain(tank_.onSendLamp, listener_, [this] { Hook(); });
  Chain(tank_.OnTankEdit, listener_, [this](bool, int) { Hook(); });
  Hook();
}

TransactionTap::~TransactionTap() {
  Unchain(tank_.onSendLamp, listener_);
  Unchain(tank_.OnTankEdit, listener_);
  Unchain(tank_.Get_HART().On_Debug, listener_);
  Unchain(tank_.Get_Comm_Channel().onFrameSent, listener_);
  Unchain(tank_.Get_Comm_Channel().onFrameReceived, listener_);
}

void TransactionTap::Hook() {
  Chain(tank_.Get_HART().On_Debug, listener_, [this](Msg_t, int, int) { accepted_ = true; });
  Chain(tank_.Get_Comm_Channel().onFrameSent, listener_,
        [this](std::span<const std::uint8_t> bytes) {
          Record(Transaction::Direction::Request, bytes);
        });
  Chain(tank_.Get_Comm_Channel().onFrameReceived, listener_,
        [this](std::span<const std::uint8_t> bytes) {
          Record(Transaction::Direction::Reply, bytes, !std::exchange(accepted_, false));
        });
}

void TransactionTap::Record(Transaction::Direction direction, std::span<const std::uint8_t> bytes,
                            bool refused) {
  if (auto sink = sink_)
    sink(Transaction{UnixMs(clock_()), direction, {bytes.begin(), bytes.end()}, refused});
}

}  // namespace tv
