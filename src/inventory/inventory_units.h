#pragma once

#include <string_view>
#include <vector>

namespace tv {

// The HART unit codes a tank's inventory is kept in: lengths (level, dimensions), volumes and
// masses.
enum class Quantity { Length, Volume, Mass };

struct InventoryUnit {
  int Code;  // HART unit code
  Quantity Kind;
  double InSi;         // one unit in metres, cubic metres or kilograms
  const char* Symbol;  // as shown and published: "ft", "m3", "kg"
  const char* Name;    // as the command line takes it: "ft", "gal", "impgal"
};

// The unit with that code; nullptr for a code that is not a length, volume or mass unit here.
const InventoryUnit* FindInventoryUnit(int code);
// The unit of that kind with that command-line name or symbol (case-insensitive); nullptr if none.
const InventoryUnit* FindInventoryUnit(Quantity kind, std::string_view name);
// The unit with that code if it is of that kind.
const InventoryUnit* FindInventoryUnit(Quantity kind, int code);
// Every unit of a kind, in the table's order.
std::vector<const InventoryUnit*> InventoryUnits(Quantity kind);
// The names the command line takes for a kind, "ft, m, in, cm, mm".
std::string_view InventoryUnitNames(Quantity kind);

// `value` in unit `from` expressed in unit `to`; both of the same kind.
double ConvertUnit(double value, const InventoryUnit& from, const InventoryUnit& to);

}  // namespace tv
