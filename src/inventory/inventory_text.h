#pragma once

#include <string>
#include <string_view>

#include "inventory/inventory.h"
#include "inventory/tank_alarms.h"

namespace tv {

struct TTank_Record;

// The panel's line of contents, as the tank's Show switches ask: "Tank level: 21.35 ft (71 %)
// Volume: 12 514.6 gal   Mass: 88 853.7 lb" (the percent of the tank's height); a value that
// cannot be computed shows "-" and the reason follows when there is no level. Empty when the
// tank shows none of them.
std::string InventoryLine(const Inventory& inventory, const TTank_Record& show);

// "High level alarm", "High level and maximum height alarms"; empty when none is active.
std::string AlarmLine(const TankAlarms& alarms);

// One alarm raised or cleared, as logged: "High level alarm raised: 25.2 ft (limit 25 ft)",
// "High percent alarm cleared: 88.5 % (limit 90 %)".
std::string AlarmChangeLine(const AlarmChange& change, std::string_view levelUnit);

}  // namespace tv
