#include "history/tank_history.h"

#include <limits>

#include "event/event_chain.h"
#include "hart/hart_base.h"
#include "hart/hart_events.h"
#include "tank/tank_controller.h"

namespace tv {
namespace {

constexpr float kNone = std::numeric_limits<float>::quiet_NaN();

}  // namespace

TankHistory::TankHistory(TankController& tank, WallClock clock)
    : tank_(tank), clock_(std::move(clock)), listener_(std::make_shared<int>(0)) {
  Chain(tank_.onPVDistance, listener_, [this] { Distance(); });
  Chain(tank_.onPVCurrent, listener_, [this] { Current(); });
  Chain(tank_.onInitializeDisplay, listener_, [this] { history_.Break(); });
}

TankHistory::~TankHistory() {
  Unchain(tank_.onPVDistance, listener_);
  Unchain(tank_.onPVCurrent, listener_);
  Unchain(tank_.onInitializeDisplay, listener_);
}

void TankHistory::Distance() {
  const THART_Base& h = tank_.Get_HART();
  history_.RecordDistance(UnixMs(clock_()), h.is_PV_NaN() ? kNone : h.Get_PV(), h.Get_PV_units());
  Raise(onRecorded);
}

void TankHistory::Current() {
  const THART_Base& h = tank_.Get_HART();
  history_.RecordCurrent(UnixMs(clock_()), h.is_PV_Current_NaN() ? kNone : h.Get_PV_Current());
  Raise(onRecorded);
}

}  // namespace tv
