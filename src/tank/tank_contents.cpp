// The tank's contents and alarms, worked out from each distance the sensor gives.

#include <cmath>

#include "hart/hart_events.h"
#include "tank/tank_controller.h"

namespace tv {

void TankController::Set_Tank(const TTank_Record& ATank, StrappingTable AStrapping) {
  const bool read = FContents.has_value();
  FInventory = std::make_unique<TankInventory>(ATank, std::move(AStrapping));
  FContents.reset();
  // The last distance, seen through the new shape and limits at once.
  if (read) Work_Out_Contents();
}

void TankController::Distance_Read() {
  if (FInventory) Work_Out_Contents();
  Raise(onPVDistance);
}

void TankController::Work_Out_Contents() {
  const THART_Base& h = *FHART;
  FContents = FInventory->Update(h.is_PV_NaN() ? NAN : h.Get_PV(), h.Get_PV_units(), wallClock_());
  for (const AlarmChange& change : FInventory->Changes())
    Raise(onTankAlarm, change);
}

}  // namespace tv
