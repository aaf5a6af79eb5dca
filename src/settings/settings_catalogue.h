#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "event/clock.h"
#include "settings/setting_value.h"

namespace tv {

class THART_Base;

// Who offers a setting.
enum class Offer {
  Universal,   // every HART device (universal and common-practice commands)
  MakersOnly,  // every one of the maker's sensors
  MenuItem,    // the maker's sensors whose model offers the Tools entry `menuItem`
};

// How two values of a setting are the same for the sensor.
enum class Sameness {
  Exact,
  Trimmed,       // texts, blanks at either end aside (the sensor pads them)
  Near,          // floats, within the last digits a float keeps
  WholeSeconds,  // damping: whole seconds, and every value below 2 s is "off"
  LoeCurrent,    // 240 and 251 both mean no alarm
};

enum class ValueKind { Whole, Real, Text, Flag };

// One setting the dialogs read, as the snapshot keeps it. The order of the catalogue is the
// order of the file.
struct SettingSpec {
  std::string_view key;
  std::string_view label;  // for people: the dialog's wording
  Offer offer;
  int menuItem;  // with Offer::MenuItem
  Sameness sameness;
  ValueKind kind;
  SettingValue (*take)(THART_Base& h);
  // What the sensor takes: whole numbers from `low` to `high`, texts up to `high` characters
  // (`packed`: the packed-ASCII set, codes 32 to 95).
  std::int64_t low;
  std::int64_t high;
  bool packed;
};

// A read-only fact of the sensor's identity.
struct IdentitySpec {
  std::string_view key;
  std::string_view label;
  ValueKind kind;
  SettingValue (*take)(THART_Base& h);
};

std::span<const SettingSpec> SettingCatalogue();
std::span<const IdentitySpec> IdentityCatalogue();
const SettingSpec* FindSetting(std::string_view key);

// The maker's radar or ultrasonic sensor (not another maker's device).
bool IsMakersSensor(const THART_Base& h);
bool Offered(const SettingSpec& s, const THART_Base& h);
bool Same(const SettingSpec& s, const SettingValue& a, const SettingValue& b);
// "YYYY-MM-DD" as a calendar date.
std::optional<TDateTime> ParseDateText(std::string_view text);
// Empty when the sensor can take the value; otherwise why not.
std::string Unfit(const SettingSpec& s, const SettingValue& v);

}  // namespace tv
