/*
 * These functions turn readings and tank descriptions into the text that the broker and the CSV
 * history carry. ReadingJson builds one object per reading, nesting the objects that the helpers
 * make for distance, alarms and status, and it adds the contents as top-level fields. ResentJson
 * marks an already built payload as resent. ReadingCsvHeader and ReadingCsvRow give the same data
 * as columns, and the row writes its fields in exactly the header's order, so a change to one
 * needs the same change to the other. TankIdentityJson, TankConfigJson and TankAlarmsJson build
 * the retained descriptions. An absent value becomes JSON null or an empty CSV field.
 */
#include "publish/reading_format.h"

#include "hart/encodings.h"
#include "hart/hart_base.h"
#include "hart/model_choice.h"
#include "publish/iso_time.h"
#include "publish/json.h"
#include "tank/display_text.h"

namespace tv {
namespace {

// Writing null instead of leaving the key out keeps every key present in each payload.
void AddNumber(JsonObject& o, std::string_view key, const std::optional<float>& v) {
  if (v) {
    o.add(key, *v);
  } else {
    o.addNull(key);
  }
}

std::string CsvField(const std::string& text) {
  // A field is quoted only when it holds a comma, a quote, CR or LF, and each quote inside is
  // doubled: 5" pipe becomes "5"" pipe".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string CsvNumber(const std::optional<float>& v) {
  // JsonNumber is reused, so CSV numbers are formatted exactly as the JSON ones are.
  return v ? JsonNumber(*v) : std::string();
}

const char* CsvFlag(bool b) {
  return b ? "1" : "0";
}

void AddTime(JsonObject& o, std::string_view key, const std::optional<WallTime>& t) {
  if (t) {
    o.add(key, IsoTime(*t));
  } else {
    o.addNull(key);
  }
}

// An absent time gives an empty field, not a placeholder.
std::string CsvTime(const std::optional<WallTime>& t) {
  return t ? IsoTime(*t) : std::string();
}

std::string Distance(const Reading& r) {
  JsonObject o;
  // feet is null for a unit with no name, value is null when no distance was read, and text is
  // then empty.
  AddNumber(o, "feet", DistanceFeet(r));
  AddNumber(o, "value", r.distance);
  o.add("unit", UnitName(r.unitCode));
  o.add("unit_code", r.unitCode);
  o.add("text", DistanceLabel(r));
  return o.str();
}

std::string Alarms(const Reading& r) {
  return JsonObject()
      .add("loss_of_echo", r.lossOfEcho)
      .add("noise", r.noise)
      .add("echo_timeout", r.echoTimeOut)
      .add("temperature_sensor_failed", r.temperatureSensorFailed)
      .add("current_fixed", r.currentFixed)
      .add("current_saturated", r.currentSaturated)
      .str();
}

std::string Names(const std::vector<std::string>& names) {
  // A comma goes before each name except the first, since the list holds only "[" until then; an
  // empty vector gives "[]".
  std::string list = "[";
  for (const std::string& name : names)
    list += (list.size() > 1 ? "," : "") + JsonString(name);
  return list + "]";
}

void AddContents(JsonObject& o, const ReadingContents& c) {
  AddNumber(o, "level", c.level);
  o.add("level_unit", c.levelUnit);
  AddNumber(o, "volume", c.volume);
  o.add("volume_unit", c.volumeUnit);
  AddNumber(o, "mass", c.mass);
  o.add("mass_unit", c.massUnit);
  o.addRaw("tank_alarms", Names(c.alarms));
  // The note is left out when it is empty, rather than written as "".
  if (!c.note.empty()) o.add("inventory_note", c.note);
}

std::string Status(const Reading& r) {
  return JsonObject()
      .add("text", r.status)
      .add("response_code", r.responseCode)
      .add("device_status", r.deviceStatus)
      .str();
}

// One distance of the range, in the range's unit and in feet.
std::string RangePoint(float value, int units) {
  // The distance is converted even for an unknown unit, but then null is written in place of the
  // result.
  float feet = value;
  Convert_To_Feet(feet, units);
  JsonObject o;
  o.add("value", value);
  if (UnitName(units).empty()) {
    o.addNull("feet");
  } else {
    o.add("feet", feet);
  }
  return o.str();
}

}  // namespace

std::string ReadingJson(const Reading& r) {
  JsonObject o;
  o.add("tank", r.tankId);
  o.add("stream", r.stream);
  o.add("seq", r.sequence);
  o.add("time", IsoTime(r.time));
  o.add("quality", QualityName(r.quality));
  // quality_reason appears only for stale or bad readings.
  if (r.quality != Quality::Good) o.add("quality_reason", r.qualityReason);
  o.addRaw("distance", Distance(r));
  AddTime(o, "distance_time", r.distanceTime);
  AddNumber(o, "current_ma", r.currentMa);
  AddNumber(o, "percent", r.percent);
  AddTime(o, "current_time", r.currentTime);
  o.addRaw("alarms", Alarms(r));
  o.addRaw("status", Status(r));
  // The contents fields are merged into the reading's own object, not nested under a key of their
  // own.
  if (r.contents) AddContents(o, *r.contents);
  return o.str();
}

std::string ResentJson(const std::string& readingJson) {
  // This works on the text alone: it drops the closing brace and appends the flag, so {"tank":1}
  // becomes {"tank":1,"resent":true}. Text that is too short or does not end in } is returned
  // unchanged.
  if (readingJson.size() < 2 || readingJson.back() != '}') return readingJson;
  return readingJson.substr(0, readingJson.size() - 1) + ",\"resent\":true}";
}

std::string ReadingCsvHeader() {
  return "time,tank,seq,distance_ft,distance,unit,distance_text,current_ma,percent,"
         "loss_of_echo,noise,echo_timeout,temperature_sensor_failed,current_fixed,"
         "current_saturated,status,response_code,device_status,stream,distance_time,current_time,"
         "quality,quality_reason,level,level_unit,volume,volume_unit,mass,mass_unit,tank_alarms,"
         "inventory_note";
}

std::string ReadingCsvRow(const Reading& r) {
  std::string row = IsoTime(r.time);
  row += "," + std::to_string(r.tankId);
  row += "," + std::to_string(r.sequence);
  row += "," + CsvNumber(DistanceFeet(r));
  row += "," + CsvNumber(r.distance);
  row += "," + CsvField(UnitName(r.unitCode));
  row += "," + CsvField(DistanceLabel(r));
  row += "," + CsvNumber(r.currentMa);
  row += "," + CsvNumber(r.percent);
  // These six flags follow the header's order, from loss_of_echo to current_saturated.
  for (const bool flag : {r.lossOfEcho, r.noise, r.echoTimeOut, r.temperatureSensorFailed,
                          r.currentFixed, r.currentSaturated}) {
    row += ",";
    row += CsvFlag(flag);
  }
  row += "," + CsvField(r.status);
  row += "," + std::to_string(r.responseCode);
  row += "," + std::to_string(r.deviceStatus);
  row += "," + CsvField(r.stream);
  row += "," + CsvTime(r.distanceTime);
  row += "," + CsvTime(r.currentTime);
  row += ",";
  row += QualityName(r.quality);
  row += "," + CsvField(r.qualityReason);
  // A reading without contents still writes all eight of its columns, empty, so every row has the
  // header's column count.
  const ReadingContents c = r.contents.value_or(ReadingContents{});
  row += "," + CsvNumber(c.level) + "," + CsvField(c.levelUnit);
  row += "," + CsvNumber(c.volume) + "," + CsvField(c.volumeUnit);
  row += "," + CsvNumber(c.mass) + "," + CsvField(c.massUnit);
  row += "," + CsvField(JoinAlarmNames(c.alarms));
  row += "," + CsvField(c.note);
  return row;
}

std::string TankAlarmsJson(int tankId, const TankAlarms& alarms, std::string_view levelUnit) {
  std::string list = "[";
  // Every alarm index is visited, and an alarm with no limit set is left out of the list.
  for (std::size_t i = 0; i < kTankAlarmCount; ++i) {
    const auto alarm = static_cast<TankAlarm>(i);
    const auto& limit = alarms.Limits().Limit[i];
    if (!limit) continue;
    const ActiveAlarm& state = alarms.State(alarm);
    // A default WallTime means the event never happened, and it is written as null.
    auto time = [](WallTime t) { return t == WallTime{} ? std::optional<WallTime>() : t; };
    JsonObject o;
    o.add("name", AlarmName(alarm));
    o.add("title", AlarmTitle(alarm));
    o.add("active", state.Active);
    o.add("limit", static_cast<float>(*limit));
    // Percent alarms take "%" as their unit, and every other alarm takes the tank's level unit.
    o.add("unit", IsPercentAlarm(alarm) ? std::string_view("%") : levelUnit);
    AddTime(o, "raised", time(state.RaisedAt));
    AddTime(o, "cleared", time(state.ClearedAt));
    // The objects are joined with commas, using the same first-item test as Names.
    list += (list.size() > 1 ? "," : "") + o.str();
  }
  std::vector<std::string> active;
  // The active names are copied into strings because Names takes a vector of std::string.
  for (const auto name : alarms.ActiveNames())
    active.emplace_back(name);
  return JsonObject()
      .add("tank", tankId)
      .addRaw("active", Names(active))
      .addRaw("alarms", list + "]")
      .str();
}

std::string TankIdentityJson(THART_Base& h, int tankId) {
  JsonObject o;
  o.add("tank", tankId);
  o.add("manufacturer", h.Get_Manufacture());
  o.add("device_type", h.Get_DeviceType());
  o.add("device_id", h.Get_DeviceID());
  o.add("device_revision", h.Get_DeviceRevision());
  o.add("software_revision", h.Get_SoftwareRevision());
  o.add("hardware_revision", h.Get_HardwareRevision());
  // The model name comes from the model chosen for this session, not from a stored field.
  o.add("model", ModelName(ChooseModel(h).model));
  o.add("description", h.Sensor_Description());
  o.add("tag", SensorText(h.Get_Tag()));
  o.add("long_tag", SensorText(h.Get_LongTag()));
  o.add("descriptor", SensorText(h.Get_Descriptor()));
  o.add("message", SensorText(h.Get_Message()));
  o.add("polling_address", h.Get_SensorPollingAddress());
  return o.str();
}

std::string TankConfigJson(const THART_Base& h, int tankId) {
  const int rangeUnits = h.Get_RangeUnits();
  JsonObject o;
  o.add("tank", tankId);
  o.add("units", UnitName(h.Get_PV_units()));
  o.add("unit_code", static_cast<int>(h.Get_PV_units()));
  o.add("range_units", UnitName(rangeUnits));
  o.add("range_unit_code", rangeUnits);
  // The distance at 20 mA comes from URV and the one at 4 mA from LRV, both in the range's own
  // units, which may differ from the PV units.
  o.addRaw("distance_20ma", RangePoint(h.Get_URV(), rangeUnits));
  o.addRaw("distance_4ma", RangePoint(h.Get_LRV(), rangeUnits));
  o.add("damping_s", h.Get_DampingValue());
  return o.str();
}

}  // namespace tv
