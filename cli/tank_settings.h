#pragma once

#include <string>
#include <utility>
#include <vector>

#include "store/records.h"

namespace tv::cli {

// One tank's rows as `tankvista-cli tank` edits them.
struct TankRows {
  TDevice_Record device;
  TTank_Record tank;
  std::vector<StrappingPoint> strapping;
};

// The settings `tank add` and `tank set` take, each "--name value" as given.
using TankSettingList = std::vector<std::pair<std::string, std::string>>;

// Whether `name` (without "--") is a setting of tank add/set.
bool IsTankSetting(const std::string& name);

// Applies every setting to `rows`; on the first bad value returns the message (and `rows` may be
// half changed: the caller keeps its copy). Lengths take a unit ("30ft", "9.1 m"); a bare number
// is in the tank's length unit. The tank's length unit is --length-unit, else the unit it has,
// else the first unit given; dimensions already stored follow a change of it.
std::string ApplyTankSettings(const TankSettingList& settings, TankRows& rows);

// "there is no tank 7 (tankvista-cli tank list)".
std::string NoSuchTank(int tankId);

// The usage lines of the settings.
const char* TankSettingsUsage();

}  // namespace tv::cli
