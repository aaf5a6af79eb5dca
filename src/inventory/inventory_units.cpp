/*
 * Holds a fixed table of HART length, volume and mass units, each with its size in SI units.
 * Lookups search that table by code, by kind and code, or by kind and name. Conversions multiply
 * by the source unit's InSi and divide by the target's.
 */
#include "inventory/inventory_units.h"

#include <array>
#include <cctype>

namespace tv {
namespace {

constexpr double kFoot = 0.3048;
constexpr double kInch = 0.0254;
// The US gallon is 231 cubic inches, the barrel 42 of those gallons, and ft3 the foot cubed.
constexpr double kUsGallon = 231 * kInch * kInch * kInch;
constexpr double kImperialGallon = 0.00454609;
constexpr double kPound = 0.45359237;

// Each lookup returns the first matching row. The row order is also the order InventoryUnits
// returns and the order the name lookup tries.
constexpr std::array<InventoryUnit, 14> kUnits{{
    {44, Quantity::Length, kFoot, "ft", "ft"},
    {45, Quantity::Length, 1.0, "m", "m"},
    {47, Quantity::Length, kInch, "in", "in"},
    {48, Quantity::Length, 0.01, "cm", "cm"},
    {49, Quantity::Length, 0.001, "mm", "mm"},
    {40, Quantity::Volume, kUsGallon, "gal", "gal"},
    {41, Quantity::Volume, 0.001, "L", "l"},
    {42, Quantity::Volume, kImperialGallon, "ImpGal", "impgal"},
    {43, Quantity::Volume, 1.0, "m3", "m3"},
    {46, Quantity::Volume, 42 * kUsGallon, "bbl", "bbl"},
    {112, Quantity::Volume, kFoot* kFoot* kFoot, "ft3", "ft3"},
    {61, Quantity::Mass, 1.0, "kg", "kg"},
    {62, Quantity::Mass, 1000.0, "t", "t"},
    {63, Quantity::Mass, kPound, "lb", "lb"},
}};

// Compares byte by byte without regard to ASCII case, so "L", "l" and "Kg" all match.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

const InventoryUnit* FindInventoryUnit(int code) {
  for (const auto& unit : kUnits) {
    if (unit.Code == code) return &unit;
  }
  return nullptr;
}

// A code of another kind gives nullptr: (Volume, 44) finds nothing even though 44 is feet.
const InventoryUnit* FindInventoryUnit(Quantity kind, int code) {
  const InventoryUnit* unit = FindInventoryUnit(code);
  return unit != nullptr && unit->Kind == kind ? unit : nullptr;
}

const InventoryUnit* FindInventoryUnit(Quantity kind, std::string_view name) {
  for (const auto& unit : kUnits) {
    if (unit.Kind == kind && (SameLetters(unit.Name, name) || SameLetters(unit.Symbol, name))) {
      return &unit;
    }
  }
  return nullptr;
}

std::vector<const InventoryUnit*> InventoryUnits(Quantity kind) {
  std::vector<const InventoryUnit*> units;
  for (const auto& unit : kUnits) {
    if (unit.Kind == kind) units.push_back(&unit);
  }
  return units;
}

// Written out by hand rather than built from kUnits, so it does not follow changes to the table's
// names.
std::string_view InventoryUnitNames(Quantity kind) {
  switch (kind) {
    case Quantity::Length:
      return "ft, m, in, cm, mm";
    case Quantity::Volume:
      return "gal, l, impgal, m3, bbl, ft3";
    case Quantity::Mass:
      return "kg, t, lb";
  }
  return "";
}

double ConvertUnit(double value, const InventoryUnit& from, const InventoryUnit& to) {
  // The same unit returns the value untouched, avoiding a multiply-divide rounding. Otherwise 10
  // ft to m is 10 × 0.3048 / 1 = 3.048.
  if (from.Code == to.Code) return value;
  return value * from.InSi / to.InSi;
}

}  // namespace tv
