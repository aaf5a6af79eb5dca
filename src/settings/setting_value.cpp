/*
 * Builds SettingValue objects, whose variant alternative fixes the kind, and reads them back
 * through typed accessors. The accessors give nullptr for a value of another kind. ValueText turns
 * a value into readable text, converting Latin-1 texts and units to UTF-8.
 */
#include "settings/setting_value.h"

#include "publish/json.h"
#include "store/text_codec.h"

namespace tv {

SettingValue Whole(std::int64_t v, std::string unit) {
  return {v, std::move(unit)};
}

SettingValue Real(float v, std::string unit) {
  return {v, std::move(unit)};
}

SettingValue Text(std::string latin1) {
  return {std::move(latin1), {}};
}

SettingValue Flag(bool v) {
  return {v, {}};
}

const std::int64_t* AsWhole(const SettingValue& v) {
  // get_if gives nullptr when the variant holds another alternative.
  return std::get_if<std::int64_t>(&v.value);
}

const float* AsReal(const SettingValue& v) {
  return std::get_if<float>(&v.value);
}

const std::string* AsText(const SettingValue& v) {
  return std::get_if<std::string>(&v.value);
}

const bool* AsFlag(const SettingValue& v) {
  return std::get_if<bool>(&v.value);
}

std::string ValueText(const SettingValue& v) {
  std::string text;
  // A variant holds exactly one alternative, so exactly one of these four branches sets the text.
  // Whole(3, "min") gives "3 min" and Flag(true) gives "on".
  if (const auto* w = AsWhole(v)) text = std::to_string(*w);
  if (const auto* r = AsReal(v)) text = JsonNumber(*r);
  if (const auto* t = AsText(v)) text = "\"" + Latin1ToUtf8(*t, t->size()) + "\"";
  if (const auto* f = AsFlag(v)) text = *f ? "on" : "off";
  return v.unit.empty() ? text : text + " " + Latin1ToUtf8(v.unit, v.unit.size());
}

}  // namespace tv
