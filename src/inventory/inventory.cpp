/*
 * Turns a tank's setup and one sensor distance into level, percent, volume and mass.
 * SetupFromRecord resolves the record's unit codes with fallbacks that are all in the unit table,
 * so its unit pointers are never null. ComputeInventory converts the distance into the tank's
 * length unit and subtracts it from the height to get the level. AddVolumeAndMass then uses the
 * strapping table or the shape formula. Each step that fails ends the computation and leaves its
 * reason in the result.
 */
#include "inventory/inventory.h"

#include <cmath>

#include "store/records.h"

namespace tv {
namespace {

constexpr int kFeet = 44;
constexpr int kInches = 47;
constexpr int kUsGallons = 40;
constexpr int kCubicMetres = 43;
constexpr int kPounds = 63;
constexpr int kKilograms = 61;

bool Imperial(const InventoryUnit& length) {
  return length.Code == kFeet || length.Code == kInches;
}

const InventoryUnit* UnitOr(Quantity kind, int code, int otherwise) {
  const InventoryUnit* unit = FindInventoryUnit(kind, code);
  return unit != nullptr ? unit : FindInventoryUnit(kind, otherwise);
}

// Strapping volumes are returned as the table holds them, with no unit conversion. Shape volumes
// come in cubic length units. For example, 10 ft³ times 0.3048³ is 0.2832 m³, which divided by
// 0.003785 is about 74.8 gal.
std::optional<double> ContentAt(const TankSetup& tank, double level) {
  if (tank.Shape.Shape == TankShapeCode::Strapping) {
    return StrappingVolume(tank.Strapping, level);
  }
  const auto cubic = ShapeVolume(tank.Shape, level);
  if (!cubic) return std::nullopt;
  const double cubicMetres = *cubic * std::pow(tank.LengthUnit->InSi, 3);
  return cubicMetres / tank.VolumeUnit->InSi;
}

// Called only after the volume failed. For a strapping table StrappingProblem finds nothing wrong
// with, the level must lie outside it.
std::string VolumeReason(const TankSetup& tank) {
  switch (tank.Shape.Shape) {
    case TankShapeCode::None:
      return "the tank has no shape set";
    case TankShapeCode::Strapping: {
      const std::string problem = StrappingProblem(tank.Strapping);
      return problem.empty() ? "the level is outside the strapping table" : problem;
    }
    default:
      return "the tank's shape lacks " + std::string(MissingDimension(tank.Shape));
  }
}

void AddVolumeAndMass(const TankSetup& tank, double level, Inventory& out) {
  // The volume is not attempted when a shape dimension is missing. VolumeReason then names that
  // dimension.
  const bool dimensioned = MissingDimension(tank.Shape).empty();
  const auto volume = dimensioned ? ContentAt(tank, level) : std::nullopt;
  if (!volume) {
    out.Reason = VolumeReason(tank);
    return;
  }
  out.Volume = UnitValue{*volume, tank.VolumeUnit->Symbol};
  // Mass is volume times density, with density in mass unit per volume unit. A zero or negative
  // density leaves the volume set and only the mass missing.
  if (tank.Density > 0) {
    out.Mass = UnitValue{*volume * tank.Density, tank.MassUnit->Symbol};
  } else {
    out.Reason = "the density is not set";
  }
}

}  // namespace

TankSetup SetupFromRecord(const TTank_Record& tank, StrappingTable strapping) {
  TankSetup setup;
  setup.Shape.Shape = ShapeFromCode(tank.TankShape).value_or(TankShapeCode::None);
  setup.Shape.Diameter = tank.Diameter;
  setup.Shape.Length = tank.Length;
  setup.Shape.Width = tank.Width;
  setup.Height = tank.Height;
  setup.LengthUnit = UnitOr(Quantity::Length, tank.Units, kFeet);
  // Decided on the resolved length unit, so an unset or unknown length code falls to feet and then
  // picks gallons and pounds.
  const bool imperial = Imperial(*setup.LengthUnit);
  setup.VolumeUnit =
      UnitOr(Quantity::Volume, tank.Volume_Units, imperial ? kUsGallons : kCubicMetres);
  setup.MassUnit = UnitOr(Quantity::Mass, tank.Mass_Units, imperial ? kPounds : kKilograms);
  setup.Density = tank.Density;
  setup.Strapping = std::move(strapping);
  return setup;
}

Inventory ComputeInventory(const TankSetup& tank, double distance, int distanceUnit) {
  Inventory out;
  // Written as !(Height > 0) so a NaN height is refused too.
  if (!(tank.Height > 0)) {
    out.Reason = "the tank's height is not set";
    return out;
  }
  if (std::isnan(distance)) {
    out.Reason = "no distance from the sensor";
    return out;
  }
  const InventoryUnit* unit = FindInventoryUnit(Quantity::Length, distanceUnit);
  if (unit == nullptr) {
    out.Reason = "the sensor's distance unit is not a length";
    return out;
  }
  const double inTankUnit = ConvertUnit(distance, *unit, *tank.LengthUnit);
  // A distance equal to the height gives level 0. With height 30 ft and distance 8.65 ft, the
  // level is 21.35 ft and the percent about 71.2.
  if (inTankUnit > tank.Height) {
    out.Reason = "the distance is beyond the tank's height";
    return out;
  }
  const double level = tank.Height - inTankUnit;
  out.Level = UnitValue{level, tank.LengthUnit->Symbol};
  out.Percent = level / tank.Height * 100;
  AddVolumeAndMass(tank, level, out);
  return out;
}

}  // namespace tv
