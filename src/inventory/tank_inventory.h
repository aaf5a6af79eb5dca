#pragma once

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
  Inventory Update(double distance, int distanceUnit, WallTime now);

  const TankSetup& Setup() const { return setup_; }
  const TankAlarms& Alarms() const { return alarms_; }
  // The symbol levels are in ("ft"); empty without one.
  std::string_view LevelUnit() const {
    return setup_.LengthUnit != nullptr ? setup_.LengthUnit->Symbol : "";
  }
  // The alarms the last Update raised or cleared.
  const std::vector<AlarmChange>& Changes() const { return changes_; }

 private:
  TankSetup setup_;
  TankAlarms alarms_;
  std::vector<AlarmChange> changes_;
};

}  // namespace tv
