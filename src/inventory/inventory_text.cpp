/*
 * Builds the panel's text lines from an Inventory and from alarm states. Numbers pass through
 * DecimalText and then Grouped, so "." is the decimal mark whatever the locale. The parts of a
 * line are joined by three spaces.
 */
#include "inventory/inventory_text.h"

#include <cctype>

#include "inventory/decimal_text.h"
#include "store/records.h"

namespace tv {
namespace {

// Thousands set apart by a narrow no-break space, so 12514.6 reads as 12 514.6 whatever the locale.
std::string Grouped(const std::string& number) {
  // Inserts the space before each group of three digits counted back from the point, after any
  // minus sign. "-12514.6" becomes "-12 514.6" and "1000" becomes "1 000", while "999" is left
  // alone.
  const std::size_t point = number.find('.');
  const std::size_t end = point == std::string::npos ? number.size() : point;
  const std::size_t start = !number.empty() && number[0] == '-' ? 1 : 0;
  std::string out = number.substr(0, start);
  for (std::size_t i = start; i < end; ++i) {
    if (i > start && (end - i) % 3 == 0) out += "\u202F";
    out += number[i];
  }
  return out + number.substr(end);
}

std::string Value(const std::optional<UnitValue>& v, int places) {
  // A missing value shows a bare "-" with no unit.
  if (!v) return "-";
  return Grouped(DecimalText(v->Value, places)) + " " + v->Unit;
}

void Add(std::string& line, const std::string& part) {
  if (!line.empty()) line += "   ";
  line += part;
}

}  // namespace

std::string InventoryLine(const Inventory& inventory, const TTank_Record& show) {
  std::string line;
  // The percent is rounded to whole numbers: 71.17 shows as "71 %".
  const std::string percent =
      (inventory.Percent ? DecimalText(*inventory.Percent, 0) : std::string("-")) + " %";
  if (show.ShowLevel) {
    Add(line, "Tank level: " + Value(inventory.Level, 2) +
                  (show.ShowPercent ? " (" + percent + ")" : std::string()));
  } else if (show.ShowPercent) {
    Add(line, "Tank level: " + percent);
  }
  if (show.ShowVolume) Add(line, "Volume: " + Value(inventory.Volume, 1));
  if (show.ShowMass) Add(line, "Mass: " + Value(inventory.Mass, 1));
  // The reason is appended only when the level itself is missing and something is shown. A missing
  // volume with a level present shows "-" without a reason.
  if (!line.empty() && !inventory.Reason.empty() && !inventory.Level) {
    line += " (" + inventory.Reason + ")";
  }
  return line;
}

std::string AlarmLine(const TankAlarms& alarms) {
  std::string line;
  std::size_t count = 0;
  // Walks the alarms in enum order and lowers the first letter of each title after the first,
  // giving "High level and maximum height alarms".
  for (std::size_t i = 0; i < kTankAlarmCount; ++i) {
    const auto alarm = static_cast<TankAlarm>(i);
    if (!alarms.State(alarm).Active) continue;
    std::string title(AlarmTitle(alarm));
    if (count > 0) {
      title[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(title[0])));
      line += " and ";
    }
    line += title;
    ++count;
  }
  if (count == 0) return "";
  return line + (count == 1 ? " alarm" : " alarms");
}

std::string AlarmChangeLine(const AlarmChange& change, std::string_view levelUnit) {
  // Percent alarms always use "%". An empty levelUnit leaves the level numbers bare, with no
  // trailing space.
  const std::string unit(IsPercentAlarm(change.Alarm) ? std::string_view("%") : levelUnit);
  auto value = [&unit](double v) { return DecimalText(v, 2) + (unit.empty() ? "" : " " + unit); };
  return std::string(AlarmTitle(change.Alarm)) + " alarm " +
         (change.Raised ? "raised" : "cleared") + ": " + value(change.Value) + " (limit " +
         value(change.Limit) + ")";
}

}  // namespace tv
