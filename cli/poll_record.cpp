#include "cli/poll_record.h"

#include <cmath>

#include "hart/hart_base.h"
#include "hart/number_format.h"
#include "publish/json.h"

namespace tv::cli {
namespace {

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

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

}  // namespace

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
  return r;
}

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
  return o.str();
}

std::string CsvHeader(bool withAddress) {
  return std::string(withAddress ? "address," : "") +
         "time,PV,PV_UC,PV_Value,PV_Value_Unit,PV_SubValue,PV_SubValue_Unit,PV_NaN,PV_Current,"
         "PV_Percent,Status";
}

std::string RecordCsv(const PollRecord& r) {
  return (r.address ? std::to_string(*r.address) + "," : std::string()) + CsvField(r.time) + "," +
         CsvNumber(r.PV) + "," + std::to_string(r.PV_UC) + "," + CsvNumber(r.PV_Value) + "," +
         CsvField(r.PV_Value_Unit) + "," + CsvNumber(r.PV_SubValue) + "," +
         CsvField(r.PV_SubValue_Unit) + "," + (r.PV_NaN ? "true" : "false") + "," +
         CsvNumber(r.PV_Current) + "," + CsvNumber(r.PV_Percent) + "," + CsvField(r.Status);
}

std::string RecordText(const PollRecord& r) {
  std::string distance = "No Echo";
  if (r.PV_Value) {
    distance = FormatNumber(*r.PV_Value) + " " + r.PV_Value_Unit;
    if (r.PV_SubValue && !r.PV_SubValue_Unit.empty())
      distance += "   " + FormatNumber(*r.PV_SubValue) + " " + r.PV_SubValue_Unit;
  }
  const std::string current = r.PV_Current ? FormatNumber(*r.PV_Current) + " mA" : "No Echo";
  const std::string level =
      r.PV_Percent ? std::to_string(static_cast<long>(std::nearbyint(*r.PV_Percent))) + " %"
                   : "No Echo";
  const std::string who = r.address ? "  address " + std::to_string(*r.address) : "";
  return r.time + who + "  Distance to target: " + distance + "  Current: " + current +
         "  Level: " + level + "  " + r.Status;
}

}  // namespace tv::cli
