#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_snapshot.h"

namespace tv {

enum class Comparison {
  Same,
  Differs,
  NotOffered,  // in the file, but the sensor (or the second file) has no such setting
  NotInFile,   // the sensor has it, the file does not
};

struct CompareRow {
  std::string key;
  std::string_view label;
  Comparison state = Comparison::Same;
  std::optional<SettingValue> file;
  std::optional<SettingValue> sensor;  // or the second file's
};

// Every setting of either snapshot, in the catalogue's order. Values count as the same as the
// sensor takes them (texts without their padding, damping in whole seconds, ...).
std::vector<CompareRow> CompareSnapshots(const SettingsSnapshot& file,
                                         const SettingsSnapshot& sensor);
bool AllSame(const std::vector<CompareRow>& rows);

// "differs", "same", "not offered by this sensor", "not in the file".
std::string_view ComparisonText(Comparison c);

// One line per setting that is not the same, then a summary line; for the terminal.
std::string CompareText(const std::vector<CompareRow>& rows, std::string_view otherName);

}  // namespace tv
