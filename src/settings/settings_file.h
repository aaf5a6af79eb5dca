#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "settings/settings_snapshot.h"

namespace tv {

inline constexpr std::string_view kSettingsFormat = "tankvista-settings/1";

// Why a settings file cannot be read: what is wrong, and where.
class SettingsFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The settings file: UTF-8 JSON, one member a line, the keys in the catalogue's order, so two
// files of one sensor differ only where its settings do. Texts from the sensor (Latin-1) are
// written as UTF-8; numbers without the locale.
std::string SettingsJson(const SettingsSnapshot& s);

// Reads a settings file; throws SettingsFileError for anything but a file of this format whose
// every value the catalogue knows and the sensor could hold.
SettingsSnapshot ParseSettingsJson(std::string_view text);

// The file at `path` (at most 1 MB); throws SettingsFileError.
SettingsSnapshot ReadSettingsFile(const std::string& path);

}  // namespace tv
