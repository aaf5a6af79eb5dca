#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tv {
class THART_Base;
}

namespace tv::cli {

// A value with its HART unit code.
struct UnitValue {
  float value = 0;
  int unit = 0;
};

// One reading of the polling cycle, as the session holds it after a reply to command 1, 2 or 3.
// A value is absent when the sensor sent none (its not-a-number) or has not been asked yet.
struct PollRecord {
  // The sensor's polling address, when several sensors on the line are polled.
  std::optional<int> address;
  std::string time;
  std::optional<float> PV;
  int PV_UC = 0;
  std::optional<float> PV_Value;
  std::string PV_Value_Unit;
  std::optional<float> PV_SubValue;
  std::string PV_SubValue_Unit;
  bool PV_NaN = false;
  std::optional<float> PV_Current;
  std::optional<float> PV_Percent;
  std::string Status;
  // poll --tank: the tank's contents from the distance (absent when they cannot be computed,
  // Inventory_Note saying why) and the tank's active alarms.
  bool Tank = false;
  std::optional<float> Level;
  std::string Level_Unit;
  std::optional<float> Volume;
  std::string Volume_Unit;
  std::optional<float> Mass;
  std::string Mass_Unit;
  std::string Inventory_Note;
  std::vector<std::string> Alarms;
  // Another maker's device: its PV's unit by the HART unit table, and the secondary, tertiary
  // and fourth variables of command 3 that it offers.
  bool otherMaker = false;
  std::string PV_Unit;
  std::optional<UnitValue> SV;
  std::optional<UnitValue> TV;
  std::optional<UnitValue> QV;
};

// `distanceRead` and `currentRead`: commands 1 and 2 have been answered at least once.
PollRecord TakeRecord(const THART_Base& hart, std::string time, bool distanceRead,
                      bool currentRead);

// One JSON object; absent values are null.
std::string RecordJson(const PollRecord& r);
// `withAddress`: the records carry the polling address (several sensors polled); `withTank`:
// the tank's contents and alarms (poll --tank).
std::string CsvHeader(bool withAddress = false, bool withTank = false);
std::string RecordCsv(const PollRecord& r);
// As the tank panel words it.
std::string RecordText(const PollRecord& r);

}  // namespace tv::cli
