#pragma once

#include "event/clock.h"
#include "inventory/inventory.h"
#include "inventory/tank_alarms.h"

namespace tv {

struct TTank_Record;

// One tank's contents and alarms as its readings come: the setup and alarm limits its tank.dat
// row and strapping points describe, and the alarms' state between readings.
class TankInventory {
 public:
  TankInventory(const TTank_Record& tank, StrappingTable strapping);

  // The contents for a distance in the HART length unit `distanceUnit` (NaN: no echo), with the
  // alarms judged on them at `now`.
  Inventory Update(double distance, int distanceUnit, TDateTime now);

  const TankSetup& Setup() const { return setup_; }
  const TankAlarms& Alarms() const { return alarms_; }

 private:
  TankSetup setup_;
  TankAlarms alarms_;
};

}  // namespace tv
