/*
 * Records one tank's readings as the controller raises its events. A distance or current event
 * reads the HART value and the clock into ReadingHistory and then calls onRecorded. A distance
 * event also passes the inventory's alarms on to alarms_. A display-initialisation event clears
 * the carry of values, and each alarm change is recorded with its second. The same listener_ token
 * is given to every Chain in the constructor and every Unchain in the destructor.
 */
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
  // Each handler captures this, so they are taken off again in the destructor, before the object
  // goes.
  Chain(tank_.onPVDistance, listener_, [this] { Distance(); });
  Chain(tank_.onPVCurrent, listener_, [this] { Current(); });
  Chain(tank_.onInitializeDisplay, listener_, [this] { history_.Break(); });
  Chain(tank_.onTankAlarm, listener_, [this](const AlarmChange& c) {
    alarms_.Record(c, static_cast<std::uint32_t>(UnixMs(clock_()) / 1000));
  });
}

TankHistory::~TankHistory() {
  Unchain(tank_.onPVDistance, listener_);
  Unchain(tank_.onPVCurrent, listener_);
  Unchain(tank_.onInitializeDisplay, listener_);
  Unchain(tank_.onTankAlarm, listener_);
}

void TankHistory::Distance() {
  const THART_Base& h = tank_.Get_HART();
  const std::int64_t now = UnixMs(clock_());
  // A PV flagged as not a number is stored as NaN, the value ReadingHistory uses for unknown,
  // while its unit is still recorded.
  history_.RecordDistance(now, h.is_PV_NaN() ? kNone : h.Get_PV(), h.Get_PV_units());
  // Skipped when the controller has no inventory; otherwise the inventory's current alarms and
  // this reading's second are handed to alarms_.
  if (const TankInventory* tank = tank_.Get_Inventory())
    alarms_.EndAllBut(tank->Alarms(), static_cast<std::uint32_t>(now / 1000));
  Raise(onRecorded);
}

void TankHistory::Current() {
  const THART_Base& h = tank_.Get_HART();
  history_.RecordCurrent(UnixMs(clock_()), h.is_PV_Current_NaN() ? kNone : h.Get_PV_Current());
  Raise(onRecorded);
}

}  // namespace tv
