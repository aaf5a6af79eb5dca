/*
 * Turns the protocol session's state into a PollRecord and writes each record as JSON, CSV or a
 * line of text. TakeRecord copies the PV, current and percent only once their commands have been
 * answered and the value is not NaN, so a missing reading stays an empty optional. The writers
 * show such a value as null, as an empty CSV field, or as "No Echo", "no value" or "-" in text.
 * Records from another maker's device also carry the PV's unit name and SV, TV and QV. Records
 * filled for a tank add the inventory fields after all the others.
 */
#include "cli/poll_record.h"

#include <array>
#include <cmath>

#include "hart/hart_base.h"
#include "hart/model_choice.h"
#include "hart/number_format.h"
#include "hart/unit_codes.h"
#include "publish/json.h"

namespace tv::cli {
namespace {

// Quotes the field only when it holds a comma, quote, CR or LF, and doubles each quote inside, so
// a"b becomes "a""b" with the outer quotes added.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// An absent value and any non-finite value both give an empty field, so a CSV row never carries
// NaN or infinity.
std::string CsvNumber(std::optional<float> v) {
  return v && std::isfinite(*v) ? JsonNumber(*v) : std::string();
}

void AddNumber(JsonObject& o, const char* key, std::optional<float> v) {
  if (v) {
    o.add(key, *v);
  } else {
    o.addNull(key);
  }
}

// The array is built by hand; it holds only "[" until the first element, so the size check puts a
// comma before every element but the first: {"a","b"} gives ["a","b"].
std::string JsonTexts(const std::vector<std::string>& texts) {
  std::string array = "[";
  for (const auto& text : texts)
    array += (array.size() > 1 ? "," : "") + JsonString(text);
  return array + "]";
}

// Joins with single spaces, so {"High","Low"} gives "High Low"; both the CSV alarms column and the
// text line use it.
std::string Joined(const std::vector<std::string>& texts) {
  std::string joined;
  for (const auto& text : texts)
    joined += (joined.empty() ? "" : " ") + text;
  return joined;
}

void AddInventoryJson(JsonObject& o, const PollRecord& r) {
  AddNumber(o, "level", r.Level);
  o.add("level_unit", r.Level_Unit);
  AddNumber(o, "volume", r.Volume);
  o.add("volume_unit", r.Volume_Unit);
  AddNumber(o, "mass", r.Mass);
  o.add("mass_unit", r.Mass_Unit);
  o.addRaw("alarms", JsonTexts(r.Alarms));
  o.add("inventory_note", r.Inventory_Note);
}

// Starts with a comma because it is appended to a finished row; its column order must match the
// tank columns CsvHeader adds when withTank is set.
std::string InventoryCsv(const PollRecord& r) {
  return "," + CsvNumber(r.Level) + "," + CsvField(r.Level_Unit) + "," + CsvNumber(r.Volume) + "," +
         CsvField(r.Volume_Unit) + "," + CsvNumber(r.Mass) + "," + CsvField(r.Mass_Unit) + "," +
         CsvField(Joined(r.Alarms)) + "," + CsvField(r.Inventory_Note);
}

// A missing value prints "-" and drops its unit.
std::string WithUnit(std::optional<float> v, const std::string& unit) {
  return v ? FormatNumber(*v) + " " + unit : "-";
}

std::string InventoryText(const PollRecord& r) {
  std::string text = "  Tank level: " + WithUnit(r.Level, r.Level_Unit) +
                     "  Volume: " + WithUnit(r.Volume, r.Volume_Unit) +
                     "  Mass: " + WithUnit(r.Mass, r.Mass_Unit);
  if (!r.Alarms.empty()) text += "  Alarms: " + Joined(r.Alarms);
  if (!r.Inventory_Note.empty()) text += "  (" + r.Inventory_Note + ")";
  return text;
}

// Same order as the pointers MoreVariables returns; the writers index both arrays with the same i.
constexpr const char* kMoreVariables[] = {"SV", "TV", "QV"};

// The pointers point into r, so the array must not outlive the record.
std::array<const std::optional<UnitValue>*, 3> MoreVariables(const PollRecord& r) {
  return {&r.SV, &r.TV, &r.QV};
}

// A variable of command 3 when the device sent it with a value.
std::optional<UnitValue> Variable(const DynamicVariable& v) {
  if (!v.present || v.NaN) return std::nullopt;
  return UnitValue{v.value, v.unit};
}

std::string ValueText(float value, int unit) {
  return FormatNumber(value) + " " + HartUnitText(unit);
}

// Another maker's device, in the universal commands' words.
std::string OtherMakersText(const PollRecord& r) {
  std::string text = r.time + (r.address ? "  address " + std::to_string(*r.address) : "");
  text += "  PV: " + (r.PV ? ValueText(*r.PV, r.PV_UC) : std::string("no value"));
  text += "  Current: " + (r.PV_Current ? FormatNumber(*r.PV_Current) + " mA" : "no value");
  text += "  Percent of range: " + (r.PV_Percent ? FormatNumber(*r.PV_Percent) + " %" : "no value");
  const auto more = MoreVariables(r);
  for (std::size_t i = 0; i < more.size(); ++i) {
    // A variable the device did not send is left out of the line entirely, while a missing PV,
    // current or percent is printed as "no value".
    if (*more[i])
      text += std::string("  ") + kMoreVariables[i] + ": " +
              ValueText((*more[i])->value, (*more[i])->unit);
  }
  return text + "  " + r.Status;
}

}  // namespace

// Unit codes, unit texts and the NaN flag are always copied, but values only once their command
// has been answered. PV, PV_Value and PV_SubValue all depend on the single PV NaN flag, while
// current and percent each have their own flag. For the maker's own sensors the record ends after
// Status, leaving the other-maker fields empty.
PollRecord TakeRecord(const THART_Base& h, std::string time, bool distanceRead, bool currentRead) {
  PollRecord r;
  r.time = std::move(time);
  r.PV_UC = h.Get_PV_units();
  r.PV_Value_Unit = h.Get_PV_value_Unit();
  r.PV_SubValue_Unit = h.Get_PV_subValue_Unit();
  r.PV_NaN = h.is_PV_NaN();
  if (distanceRead && !r.PV_NaN) {
    r.PV = h.Get_PV();
    r.PV_Value = h.Get_PV_value();
    r.PV_SubValue = h.Get_PV_SubValue();
  }
  if (currentRead && !h.is_PV_Current_NaN()) r.PV_Current = h.Get_PV_Current();
  if (currentRead && !h.is_PV_Percent_NaN()) r.PV_Percent = h.Get_PV_Percent();
  r.Status = h.Get_StatusString();
  r.otherMaker = ChooseModel(h).model == SensorModel::OtherManufacturer;
  if (!r.otherMaker) return r;
  r.PV_Unit = HartUnitName(r.PV_UC).value_or("");
  // Index 0 is the primary variable, already read above, so indices 1 to 3 give SV, TV and QV.
  const auto& vars = h.Get_Dynamic_Variables();
  r.SV = Variable(vars[1]);
  r.TV = Variable(vars[2]);
  r.QV = Variable(vars[3]);
  return r;
}

// The base keys are always written, absent values as null. The inventory keys appear only for tank
// records and the other-maker keys only for such devices, so the set of keys differs from device
// to device.
std::string RecordJson(const PollRecord& r) {
  JsonObject o;
  if (r.address) o.add("address", *r.address);
  o.add("time", r.time);
  AddNumber(o, "PV", r.PV);
  o.add("PV_UC", r.PV_UC);
  AddNumber(o, "PV_Value", r.PV_Value);
  o.add("PV_Value_Unit", r.PV_Value_Unit);
  AddNumber(o, "PV_SubValue", r.PV_SubValue);
  o.add("PV_SubValue_Unit", r.PV_SubValue_Unit);
  o.add("PV_NaN", r.PV_NaN);
  AddNumber(o, "PV_Current", r.PV_Current);
  AddNumber(o, "PV_Percent", r.PV_Percent);
  o.add("Status", r.Status);
  if (r.Tank) AddInventoryJson(o, r);
  if (!r.otherMaker) return o.str();
  o.add("PV_Unit", r.PV_Unit);
  const auto more = MoreVariables(r);
  for (std::size_t i = 0; i < more.size(); ++i) {
    const std::string name = kMoreVariables[i];
    const auto& v = *more[i];
    // An absent variable still writes its value, _UC and _Unit keys, all null, so every
    // other-maker record has the same keys.
    AddNumber(o, name.c_str(), v ? std::optional<float>(v->value) : std::nullopt);
    if (v) {
      o.add(name + "_UC", v->unit);
      o.add(name + "_Unit", HartUnitName(v->unit).value_or(""));
    } else {
      o.addNull(name + "_UC");
      o.addNull(name + "_Unit");
    }
  }
  return o.str();
}

// The PV_Unit to QV_UC columns are always present because RecordCsv always writes them, left empty
// for the maker's own sensors. The address column leads only when withAddress is set.
std::string CsvHeader(bool withAddress, bool withTank) {
  return std::string(withAddress ? "address," : "") +
         "time,PV,PV_UC,PV_Value,PV_Value_Unit,PV_SubValue,PV_SubValue_Unit,PV_NaN,PV_Current,"
         "PV_Percent,Status,PV_Unit,SV,SV_UC,TV,TV_UC,QV,QV_UC" +
         (withTank ? ",level,level_unit,volume,volume_unit,mass,mass_unit,alarms,inventory_note"
                   : "");
}

// The address field is written only when the record has an address. The caller must therefore pass
// withAddress to CsvHeader exactly when records carry one, or every column shifts.
std::string RecordCsv(const PollRecord& r) {
  std::string line = (r.address ? std::to_string(*r.address) + "," : std::string()) +
                     CsvField(r.time) + "," + CsvNumber(r.PV) + "," + std::to_string(r.PV_UC) +
                     "," + CsvNumber(r.PV_Value) + "," + CsvField(r.PV_Value_Unit) + "," +
                     CsvNumber(r.PV_SubValue) + "," + CsvField(r.PV_SubValue_Unit) + "," +
                     (r.PV_NaN ? "true" : "false") + "," + CsvNumber(r.PV_Current) + "," +
                     CsvNumber(r.PV_Percent) + "," + CsvField(r.Status) + "," + CsvField(r.PV_Unit);
  // Each variable gives two fields, value and unit code, and both are empty when the variable is
  // absent.
  for (const auto* v : MoreVariables(r)) {
    line += "," + (*v ? CsvNumber((*v)->value) : std::string()) + "," +
            (*v ? std::to_string((*v)->unit) : std::string());
  }
  return line + (r.Tank ? InventoryCsv(r) : std::string());
}

// For the maker's own sensor, PV_Value is the distance, and the sub-value is appended only when it
// has a unit text.
std::string RecordText(const PollRecord& r) {
  if (r.otherMaker) return OtherMakersText(r) + (r.Tank ? InventoryText(r) : std::string());
  std::string distance = "No Echo";
  if (r.PV_Value) {
    distance = FormatNumber(*r.PV_Value) + " " + r.PV_Value_Unit;
    if (r.PV_SubValue && !r.PV_SubValue_Unit.empty())
      distance += "   " + FormatNumber(*r.PV_SubValue) + " " + r.PV_SubValue_Unit;
  }
  const std::string current = r.PV_Current ? FormatNumber(*r.PV_Current) + " mA" : "No Echo";
  // Percent of range is shown as Level, rounded to a whole number, so 42.6 gives "43 %".
  const std::string level =
      r.PV_Percent ? std::to_string(static_cast<long>(std::nearbyint(*r.PV_Percent))) + " %"
                   : "No Echo";
  const std::string who = r.address ? "  address " + std::to_string(*r.address) : "";
  return r.time + who + "  Distance to target: " + distance + "  Current: " + current +
         "  Level: " + level + "  " + r.Status + (r.Tank ? InventoryText(r) : std::string());
}

}  // namespace tv::cli
