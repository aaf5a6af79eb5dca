/*
 * Checks the tank command's settings and applies them to a tank's device row, tank row and
 * strapping points. Each setting name maps to a setter that parses its value, then writes the rows
 * or records the first error in an Edit. ApplyTankSettings runs the length unit before everything
 * else and stops at the first error. It then checks the alarm limits against each other. Lengths
 * are converted into the tank's length unit, and a change of that unit converts every stored
 * length and strapping level.
 */
#include "cli/tank_settings.h"

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

#include "comm/comm_type.h"
#include "comm/hart_ip_header.h"
#include "comm/network_address.h"
#include "comm/port_resolver.h"
#include "inventory/decimal_text.h"
#include "inventory/inventory_units.h"
#include "inventory/strapping_table.h"
#include "inventory/tank_shape.h"

namespace tv::cli {
namespace {

// --address accepts 0 to this value.
constexpr int kMaxAddress = 63;

// The state of one ApplyTankSettings run: the rows it edits in place and the first error met.
struct Edit {
  const TankSettingList& settings;
  TankRows& rows;
  std::string error;

  void fail(const std::string& name, const std::string& message) {
    // Only the first failure is kept, so the message names the setting that failed first.
    if (error.empty()) error = "--" + name + " " + message;
  }
};

using Setter = std::function<void(Edit&, const std::string& name, const std::string& value)>;

// "30ft", "9.1 m", "12,5in": the number and the unit, or the number alone.
struct LengthText {
  double value = 0;
  const InventoryUnit* unit = nullptr;
};

// Splits off the trailing letters: "9.1m" gives 9.1 and m, and "30" gives 30 with no unit. A blank
// before the unit, as in "9.1 m", stays with the number part for ParseDecimal to accept or refuse.
std::optional<LengthText> ParseLength(const std::string& text) {
  std::size_t split = text.size();
  // The cast to unsigned char keeps isalpha defined for bytes above 127.
  while (split > 0 && std::isalpha(static_cast<unsigned char>(text[split - 1])))
    --split;
  const auto value = ParseDecimal(text.substr(0, split));
  if (!value) return std::nullopt;
  LengthText out{*value, nullptr};
  if (split < text.size()) {
    out.unit = FindInventoryUnit(Quantity::Length, text.substr(split));
    // An unknown unit makes the whole length fail rather than being dropped.
    if (out.unit == nullptr) return std::nullopt;
  }
  return out;
}

const InventoryUnit* TankLengthUnit(const TTank_Record& tank) {
  // Null when the tank's stored code names no length unit.
  return FindInventoryUnit(Quantity::Length, tank.Units);
}

// Every dimension and limit stored in a length unit, to follow a change of the tank's unit.
std::vector<double*> StoredLengths(TTank_Record& t) {
  // The doubles and floats are listed apart because they are converted apart. A new length field
  // of the record has to be added to one of these lists, or it keeps its old unit after a change.
  return {&t.Diameter, &t.Height, &t.Radius, &t.Length, &t.Width};
}
std::vector<float*> StoredShortLengths(TTank_Record& t) {
  return {&t.Maximum_Height,  &t.Minimum_Height,  &t.Alarm_Max_Height,
          &t.Alarm_Max_Level, &t.Alarm_Min_Level, &t.Alarm_Deadband};
}

void ChangeLengthUnit(TankRows& rows, const InventoryUnit& unit) {
  TTank_Record& tank = rows.tank;
  // Values are converted only when the tank had a valid unit and the new one differs. With no old
  // unit, the numbers are taken as already being in the new unit.
  if (const InventoryUnit* old = TankLengthUnit(tank); old != nullptr && old != &unit) {
    for (double* v : StoredLengths(tank))
      *v = ConvertUnit(*v, *old, unit);
    for (float* v : StoredShortLengths(tank))
      *v = static_cast<float>(ConvertUnit(*v, *old, unit));
    for (auto& point : rows.strapping)
      point.Level = ConvertUnit(point.Level, *old, unit);
  }
  // Units is written even when no conversion took place.
  tank.Units = unit.Code;
}

// A length in the tank's unit; the tank takes the unit given when it has none yet.
std::optional<double> LengthInTankUnit(Edit& e, const std::string& name, const std::string& value) {
  const auto length = ParseLength(value);
  if (!length) {
    e.fail(name, std::string("must be a length such as 30ft or 9.1m (units: ") +
                     std::string(InventoryUnitNames(Quantity::Length)) + "), not \"" + value +
                     "\"");
    return std::nullopt;
  }
  if (length->value < 0) {
    e.fail(name, "cannot be negative, not \"" + value + "\"");
    return std::nullopt;
  }
  const InventoryUnit* tankUnit = TankLengthUnit(e.rows.tank);
  if (length->unit == nullptr) {
    // A bare number on a tank without a unit makes the tank's unit feet, so "30" is stored as 30
    // ft.
    if (tankUnit == nullptr) e.rows.tank.Units = FindInventoryUnit(Quantity::Length, "ft")->Code;
    return length->value;
  }
  // The first unit given sets the tank's unit: "9.1m" on a tank without a unit stores 9.1 and
  // makes the tank metric.
  if (tankUnit == nullptr) {
    e.rows.tank.Units = length->unit->Code;
    return length->value;
  }
  // Otherwise the value is converted, so "12in" on a tank kept in ft is stored as 1.
  return ConvertUnit(length->value, *length->unit, *tankUnit);
}

// Makes a setter for one double dimension of the tank row. A bad value writes nothing to the row.
Setter Length(double TTank_Record::*field) {
  return [field](Edit& e, const std::string& name, const std::string& value) {
    if (const auto v = LengthInTankUnit(e, name, value)) e.rows.tank.*field = *v;
  };
}

// Makes a setter for a float limit. Setting the limit also switches its alarm on, unless on is
// null, as it is for the deadband.
Setter LengthLimit(float TTank_Record::*field, bool TTank_Record::*on) {
  return [field, on](Edit& e, const std::string& name, const std::string& value) {
    if (const auto v = LengthInTankUnit(e, name, value)) {
      e.rows.tank.*field = static_cast<float>(*v);
      if (on != nullptr) e.rows.tank.*on = true;
    }
  };
}

Setter PercentLimit(float TTank_Record::*field) {
  return [field](Edit& e, const std::string& name, const std::string& value) {
    std::string number = value;
    // One trailing % is allowed: "85%" and "85" both give 85, while "100.5" and "-1" fail.
    if (!number.empty() && number.back() == '%') number.pop_back();
    const auto v = ParseDecimal(number);
    if (!v || *v < 0 || *v > 100) {
      e.fail(name, "must be a percentage from 0 to 100, not \"" + value + "\"");
      return;
    }
    e.rows.tank.*field = static_cast<float>(*v);
    // Either percent limit switches percent alarms on.
    e.rows.tank.Percent_Alarm_On = true;
  };
}

Setter Switch(bool TTank_Record::*field) {
  return [field](Edit& e, const std::string& name, const std::string& value) {
    // Only the exact words are accepted; "ON" or "1" fail.
    if (value == "on")
      e.rows.tank.*field = true;
    else if (value == "off")
      e.rows.tank.*field = false;
    else
      e.fail(name, "must be on or off, not \"" + value + "\"");
  };
}

Setter Text(std::string TTank_Record::*field, std::size_t limit) {
  return [field, limit](Edit& e, const std::string& name, const std::string& value) {
    // The limit counts bytes, so a character of several bytes counts more than once.
    if (value.size() > limit) {
      e.fail(name, "takes at most " + std::to_string(limit) + " characters");
      return;
    }
    e.rows.tank.*field = value;
  };
}

Setter Unit(Quantity kind, int TTank_Record::*field) {
  return [kind, field](Edit& e, const std::string& name, const std::string& value) {
    const InventoryUnit* unit = FindInventoryUnit(kind, value);
    if (unit == nullptr) {
      e.fail(name,
             "must be one of " + std::string(InventoryUnitNames(kind)) + ", not \"" + value + "\"");
      return;
    }
    // A length unit goes through ChangeLengthUnit, which converts the stored lengths and sets
    // Units itself, so field is not used for it.
    if (kind == Quantity::Length)
      ChangeLengthUnit(e.rows, *unit);
    else
      e.rows.tank.*field = unit->Code;
  };
}

void SetShape(Edit& e, const std::string& name, const std::string& value) {
  const auto shape = ShapeFromName(value);
  if (!shape) {
    e.fail(name, "must be one of " + std::string(ShapeNames()) + ", not \"" + value + "\"");
    return;
  }
  e.rows.tank.TankShape = static_cast<int>(*shape);
}

void SetDensity(Edit& e, const std::string& name, const std::string& value) {
  const auto v = ParseDecimal(value);
  if (!v || *v < 0) {
    e.fail(name,
           "must be a number of at least 0 (mass unit per volume unit), not \"" + value + "\"");
    return;
  }
  e.rows.tank.Density = *v;
}

// Picks a serial line and clears any HART-IP address, so the device row names a single channel.
void SetPort(Edit& e, const std::string& name, const std::string& value) {
  const auto com = parseComName(value);
  if (!com) {
    e.fail(name, "must be COMn (COM1..COM50), not \"" + value + "\"");
    return;
  }
  e.rows.device.CommType = ctSerial_1200Baud;
  e.rows.device.CommNumber = *com;
  e.rows.device.IP_Address.clear();
}

void SetHartIp(Edit& e, const std::string& name, const std::string& value) {
  if (!parseNetworkAddress(value, hartip::kDefaultPort) || value.size() > 15) {
    e.fail(name, "must be an IPv4 address, not \"" + value + "\"");
    return;
  }
  e.rows.device.CommType = ctNetwork;
  e.rows.device.IP_Address = value;
}

void SetAddress(Edit& e, const std::string& name, const std::string& value) {
  const auto v = ParseDecimal(value);
  // The number must be whole and within range: "3.5" and "64" fail.
  if (!v || *v != static_cast<int>(*v) || *v < 0 || *v > kMaxAddress) {
    e.fail(name, "must be a polling address from 0 to 63, not \"" + value + "\"");
    return;
  }
  e.rows.device.PollingAddress = static_cast<int>(*v);
}

// Reads the whole file and parses it as strapping CSV. On a parse error the rows keep their
// earlier points and shape.
void SetStrapping(Edit& e, const std::string& name, const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    e.fail(name, "cannot read \"" + file + "\"");
    return;
  }
  std::ostringstream text;
  text << in.rdbuf();
  try {
    e.rows.strapping = ParseStrappingCsv(text.str());
    // Choosing the strapping shape here means --strapping needs no --shape; a --shape given after
    // it overrides the choice.
    e.rows.tank.TankShape = static_cast<int>(TankShapeCode::Strapping);
  } catch (const std::invalid_argument& problem) {
    e.fail(name, file + ": " + problem.what());
  }
}

void SetShown(Edit& e, const std::string& name, const std::string& value) {
  static const std::map<std::string, bool TTank_Record::*> kShown{
      {"level", &TTank_Record::ShowLevel},       {"volume", &TTank_Record::ShowVolume},
      {"mass", &TTank_Record::ShowMass},         {"percent", &TTank_Record::ShowPercent},
      {"name", &TTank_Record::ShowName},         {"location", &TTank_Record::ShowLocation},
      {"material", &TTank_Record::ShowMaterial},
  };
  // Works on a copy, so a bad word leaves every Show flag as it was. All seven flags are cleared
  // first, so "level,volume" shows exactly those two and turns the other five off.
  TTank_Record tank = e.rows.tank;
  for (const auto& [word, field] : kShown)
    tank.*field = false;
  std::stringstream list(value);
  // An empty value shows nothing; an empty item, as in "level,,mass", is refused as an unknown
  // word.
  for (std::string word; std::getline(list, word, ',');) {
    const auto found = kShown.find(word);
    if (found == kShown.end()) {
      e.fail(name,
             "takes level, volume, mass, percent, name, location, material, not \"" + word + "\"");
      return;
    }
    tank.*found->second = true;
  }
  e.rows.tank = tank;
}

const std::map<std::string, Setter, std::less<>>& Setters() {
  using T = TTank_Record;
  // Built once, on first use. Each key is an option name without its dashes. IsTankSetting and
  // ApplyTankSettings both look names up here, so an entry added here is accepted by the parser as
  // well.
  static const std::map<std::string, Setter, std::less<>> kSetters{
      {"name", Text(&T::Name, 75)},
      {"location", Text(&T::Location, 75)},
      {"material", Text(&T::Material, 75)},
      {"port", SetPort},
      {"hart-ip", SetHartIp},
      {"address", SetAddress},
      {"length-unit", Unit(Quantity::Length, &T::Units)},
      {"shape", SetShape},
      {"height", Length(&T::Height)},
      {"diameter", Length(&T::Diameter)},
      {"length", Length(&T::Length)},
      {"width", Length(&T::Width)},
      {"volume-unit", Unit(Quantity::Volume, &T::Volume_Units)},
      {"mass-unit", Unit(Quantity::Mass, &T::Mass_Units)},
      {"density", SetDensity},
      {"alarm-high-level", LengthLimit(&T::Alarm_Max_Level, &T::Level_Alarm_On)},
      {"alarm-low-level", LengthLimit(&T::Alarm_Min_Level, &T::Level_Alarm_On)},
      {"alarm-high-percent", PercentLimit(&T::Alarm_Max_Percent)},
      {"alarm-low-percent", PercentLimit(&T::Alarm_Min_Percent)},
      {"alarm-max-height", LengthLimit(&T::Alarm_Max_Height, &T::Height_Alarm_On)},
      {"alarm-deadband", LengthLimit(&T::Alarm_Deadband, nullptr)},
      {"level-alarms", Switch(&T::Level_Alarm_On)},
      {"percent-alarms", Switch(&T::Percent_Alarm_On)},
      {"height-alarm", Switch(&T::Height_Alarm_On)},
      {"strapping", SetStrapping},
      {"show", SetShown},
  };
  return kSetters;
}

// Limits that contradict each other once every setting is in.
std::string Contradiction(const TTank_Record& t) {
  // Checked only when the high limit is above 0, since 0 counts as unset. Low 5 with high 0
  // passes, while low 5 with high 5 fails.
  if (t.Level_Alarm_On && t.Alarm_Min_Level >= t.Alarm_Max_Level && t.Alarm_Max_Level > 0) {
    return "the low level alarm must lie below the high one";
  }
  if (t.Percent_Alarm_On && t.Alarm_Min_Percent >= t.Alarm_Max_Percent && t.Alarm_Max_Percent > 0) {
    return "the low percent alarm must lie below the high one";
  }
  return "";
}

}  // namespace

bool IsTankSetting(const std::string& name) {
  return Setters().count(name) != 0;
}

std::string ApplyTankSettings(const TankSettingList& settings, TankRows& rows) {
  Edit e{settings, rows, {}};
  // The length unit first, so that the lengths given with it are read in it.
  for (const auto& [name, value] : settings) {
    // Every length-unit given runs here; when there are several, the last one wins.
    if (name == "length-unit") Setters().find(name)->second(e, name, value);
  }
  for (const auto& [name, value] : settings) {
    // The error is checked after each setter, so settings after a failed one are not applied,
    // although the rows may already hold the earlier ones.
    if (name != "length-unit") Setters().find(name)->second(e, name, value);
    if (!e.error.empty()) return e.error;
  }
  // Contradiction sees the rows as they stand after every setting, including limits stored earlier
  // and not named in this command.
  if (e.error.empty()) e.error = Contradiction(rows.tank);
  return e.error;
}

std::string NoSuchTank(int tankId) {
  return "there is no tank " + std::to_string(tankId) + " (tankvista-cli tank list)";
}

const char* TankSettingsUsage() {
  // The names and unit lists here are plain text and are kept in line with Setters and the unit
  // tables by hand.
  return "  --name T, --location T, --material T   the tank's texts (75 characters)\n"
         "  --port COMn | --hart-ip A   the sensor's line; --address N its polling address\n"
         "  --length-unit U     ft, m, in, cm, mm: the unit lengths are kept in\n"
         "  --shape S           none, vertical-cylinder, horizontal-cylinder, rectangular,\n"
         "                      sphere, cone-bottom (the cone's height is --length), table\n"
         "  --height L          from the sensor's reference point down to the tank's bottom\n"
         "  --diameter L, --length L, --width L   the shape's dimensions\n"
         "  --volume-unit U     gal, l, impgal, m3, bbl, ft3\n"
         "  --mass-unit U       kg, t, lb\n"
         "  --density D         mass unit per volume unit (850 kg per m3: 850)\n"
         "  --strapping FILE    a strapping table, CSV lines \"level,volume\" (shape: table)\n"
         "  --alarm-high-level L, --alarm-low-level L      switch level alarms on\n"
         "  --alarm-high-percent P, --alarm-low-percent P  switch percent alarms on\n"
         "  --alarm-max-height L   switches the maximum-height alarm on\n"
         "  --alarm-deadband L  how far a level must go back to clear an alarm\n"
         "                      (default half a percent of the height)\n"
         "  --level-alarms on|off, --percent-alarms on|off, --height-alarm on|off\n"
         "  --show LIST         what the panel shows: level,volume,mass,percent,name,...\n"
         "Lengths take a unit (30ft, 9.1m); a bare number is in the tank's length unit.\n";
}

}  // namespace tv::cli
