#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace tv {

// One setting's value as the snapshot keeps it: a whole number (a code, minutes, an address),
// a float as the sensor holds it, a text (Latin-1 bytes, as on the wire) or a switch; with its
// unit ("s", "m", "min"; empty for codes, texts and switches).
struct SettingValue {
  std::variant<std::int64_t, float, std::string, bool> value;
  std::string unit;

  bool operator==(const SettingValue&) const = default;
};

SettingValue Whole(std::int64_t v, std::string unit = {});
SettingValue Real(float v, std::string unit);
SettingValue Text(std::string latin1);
SettingValue Flag(bool v);

// Nothing when the value is of another kind.
const std::int64_t* AsWhole(const SettingValue& v);
const float* AsReal(const SettingValue& v);
const std::string* AsText(const SettingValue& v);
const bool* AsFlag(const SettingValue& v);

// For people, in UTF-8: "12.5 m", "3 min", "on"/"off", a text in quotes.
std::string ValueText(const SettingValue& v);

}  // namespace tv
