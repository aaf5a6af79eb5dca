/*
 * Turns one tank's readings into contents and alarm changes, with the setup and alarm limits taken
 * once from its tank.dat row.
 */
#include "inventory/tank_inventory.h"

#include "store/records.h"

namespace tv {

TankInventory::TankInventory(const TTank_Record& tank, StrappingTable strapping)
    : setup_(SetupFromRecord(tank, std::move(strapping))), alarms_(AlarmLimitsFromRecord(tank)) {}

Inventory TankInventory::Update(double distance, int distanceUnit, WallTime now) {
  Inventory inventory = ComputeInventory(setup_, distance, distanceUnit);
  // Replaces the previous reading's changes rather than adding to them.
  changes_ = alarms_.Update(inventory, now);
  return inventory;
}

}  // namespace tv
