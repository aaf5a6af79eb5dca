#pragma once

#include <string>

#include "inventory/inventory.h"
#include "inventory/tank_alarms.h"

namespace tv {

struct TTank_Record;

// The panel's line of contents, as the tank's Show switches ask: "Tank level: 21.35 ft
// Volume: 12 514.6 gal   Mass: 88 853.7 lb   71 %"; a value that cannot be computed shows "-"
// and the reason follows when nothing could be. Empty when the tank shows none of them.
std::string InventoryLine(const Inventory& inventory, const TTank_Record& show);

// "High level alarm", "High level and maximum height alarms"; empty when none is active.
std::string AlarmLine(const TankAlarms& alarms);

}  // namespace tv
