#pragma once

#include <optional>
#include <string>

#include "inventory/inventory_units.h"
#include "inventory/strapping_table.h"
#include "inventory/tank_shape.h"

namespace tv {

struct TTank_Record;

// What the inventory of one tank is computed from, in the tank's own units.
struct TankSetup {
  ShapeDimensions Shape;
  double Height = 0;  // from the sensor's reference point down to the tank's bottom
  const InventoryUnit* LengthUnit = nullptr;
  const InventoryUnit* VolumeUnit = nullptr;
  const InventoryUnit* MassUnit = nullptr;
  double Density = 0;  // mass unit per volume unit
  StrappingTable Strapping;
};

// The setup a tank.dat row describes: `Units` the length unit (feet when unset),
// `Volume_Units` the volume unit (US gallons for a foot or inch tank, cubic metres otherwise when
// unset), `Mass_Units` the mass unit (pounds or kilograms the same way when unset).
TankSetup SetupFromRecord(const TTank_Record& tank, StrappingTable strapping);

// One value and its unit's symbol.
struct UnitValue {
  double Value = 0;
  const char* Unit = "";
};

// A tank's contents for one measured distance. A value that cannot be computed is missing and
// `Reason` says why (the first reason met).
struct Inventory {
  std::optional<UnitValue> Level;
  std::optional<double> Percent;  // of the tank's height
  std::optional<UnitValue> Volume;
  std::optional<UnitValue> Mass;
  std::string Reason;
};

// The contents for a distance in the HART unit `distanceUnit` (a length code; a NaN distance is
// no echo).
Inventory ComputeInventory(const TankSetup& tank, double distance, int distanceUnit);

}  // namespace tv
