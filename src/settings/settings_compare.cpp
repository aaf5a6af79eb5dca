/*
 * Lines two snapshots up setting by setting and turns the result into text. CompareSnapshots walks
 * the catalogue, so a key the catalogue lacks is never compared and a key in neither snapshot
 * gives no row. AllSame and CompareText then read only the rows it built.
 */
#include "settings/settings_compare.h"

#include "settings/settings_catalogue.h"

namespace tv {

std::vector<CompareRow> CompareSnapshots(const SettingsSnapshot& file,
                                         const SettingsSnapshot& sensor) {
  std::vector<CompareRow> rows;
  for (const SettingSpec& spec : SettingCatalogue()) {
    const SettingValue* a = FindValue(file.settings, spec.key);
    const SettingValue* b = FindValue(sensor.settings, spec.key);
    if (a == nullptr && b == nullptr) continue;
    CompareRow row;
    row.key = spec.key;
    row.label = spec.label;
    if (a != nullptr) row.file = *a;
    if (b != nullptr) row.sensor = *b;
    // When one side is missing, that alone settles the state. Only when both are present does the
    // spec's sameness rule decide between Same and Differs.
    if (a == nullptr) {
      row.state = Comparison::NotInFile;
    } else if (b == nullptr) {
      row.state = Comparison::NotOffered;
    } else {
      row.state = Same(spec, *a, *b) ? Comparison::Same : Comparison::Differs;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// An empty list of rows counts as all the same.
bool AllSame(const std::vector<CompareRow>& rows) {
  for (const CompareRow& r : rows) {
    if (r.state != Comparison::Same) return false;
  }
  return true;
}

std::string_view ComparisonText(Comparison c) {
  switch (c) {
    case Comparison::Same:
      return "same";
    case Comparison::Differs:
      return "differs";
    case Comparison::NotOffered:
      return "not offered by this sensor";
    case Comparison::NotInFile:
      return "not in the file";
  }
  return {};
}

std::string CompareText(const std::vector<CompareRow>& rows, std::string_view otherName) {
  std::string out;
  int same = 0;
  int other = 0;
  for (const CompareRow& r : rows) {
    if (r.state == Comparison::Same) {
      ++same;
      continue;
    }
    // Differs, NotOffered and NotInFile all count here. Only Same rows are left out of the
    // listing.
    ++other;
    out += r.key + ": " + std::string(ComparisonText(r.state));
    if (r.file) out += ", file " + ValueText(*r.file);
    if (r.sensor) out += ", " + std::string(otherName) + " " + ValueText(*r.sensor);
    out += "\n";
  }
  // Two rows that are not the same and thirty that are give "2 settings differ, 30 the same". A
  // single one gives the singular "1 setting differs".
  out += std::to_string(other) + (other == 1 ? " setting differs, " : " settings differ, ") +
         std::to_string(same) + " the same\n";
  return out;
}

}  // namespace tv
