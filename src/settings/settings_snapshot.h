#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/setting_value.h"

namespace tv {

class THART_Base;

struct SettingEntry {
  std::string key;
  SettingValue value;
};

// A sensor's settings at one moment, with its identity, as the settings file holds them.
struct SettingsSnapshot {
  std::string time;     // UTC, "2026-12-13T22:53:12.000Z" (IsoTime)
  std::string program;  // the version of the program that took it
  std::string tank;     // the tank's name; empty when not known
  std::vector<SettingEntry> identity;
  std::vector<SettingEntry> settings;  // those the sensor offers, in the catalogue's order
};

const SettingValue* FindValue(const std::vector<SettingEntry>& entries, std::string_view key);

// What the session holds now: the identity, and every setting the sensor offers.
SettingsSnapshot TakeSnapshot(THART_Base& h);

}  // namespace tv
